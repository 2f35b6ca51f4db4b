#pragma once
// The technology lists of the ship editors: which records of the catalogue a drop-down list
// shows, in which order, and which entry starts selected.
#include <string>
#include <string_view>
#include <vector>

#include "save/technologies.h"

namespace q3 {

enum class TechOrder {
  FirstAttributeAscending,   // hulls, armor, engines, shields
  FirstAttributeDescending,  // "Ship Type"
  StoredName,                // "Ship Items", "Ship Item"
};

// A drop-down list of technologies: the record index of each entry in display order, and the
// selected position (-1: nothing selected).
struct TechList {
  std::string category;
  std::vector<int> records;
  int selected = -1;

  bool Empty() const { return records.empty(); }
  // The record of the selected entry; null without a selection.
  const TechRecord* Selected(const TechTable& techs) const;
  // The position of the entry whose record key equals key ignoring case (of several, the one
  // latest in the catalogue); -1 when none.
  int Find(const TechTable& techs, std::string_view key) const;
  std::vector<GameText> Names(const TechTable& techs) const;
};

// Every record whose category equals category (ignoring case), in table order, placed by the
// order: a new entry goes before the first entry whose sort value is not smaller (ascending)
// or not larger (descending) than its own, so among equal values later records come first.
// A record without attributes sorts with the value 0. Nothing is selected.
TechList FillTechList(const TechTable& techs, std::string_view category, TechOrder order);

// The component dialogs' fill: the entry whose key equals selectKey (ignoring case) is
// selected, else the first entry.
TechList FillTechList(const TechTable& techs, std::string_view category, TechOrder order, std::string_view selectKey);

// The display name of the technology with this key (found exactly, as the game stores it), or
// "Unknown" when none has it.
GameText TechName(const TechTable& techs, std::string_view key);

}  // namespace q3
