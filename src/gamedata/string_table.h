#pragma once
// The game's string tables: keyed entries ("\*" + key + " " + text) and named lists
// ("\!" + name, then items up to an empty line).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gamedata/game_archive.h"
#include "gamedata/game_text.h"

namespace q3 {

// The line and the key are what lookups match; the texts the user reads are game text.
struct StringEntry {
  std::string line;  // the line from its "\*" on
  std::string key;   // up to 8 characters, as written
  GameText text;     // everything after the space behind the key, untrimmed
};

struct StringList {
  std::string name;  // the header's text after "\!"
  std::vector<GameText> items;
};

class StringTable {
 public:
  // Reads every line of an opened, positioned archive with ReadWideLine.
  void Load(GameArchive& archive);
  // The same from lines already read (tests, and tools that read lines themselves).
  void AddLine(std::string_view line);
  void Finish() { listOpen_ = false; }

  // The text of the first entry whose upper-cased line contains the trimmed, upper-cased key:
  // what follows the line's first space, without trailing white space. A substring match, so
  // callers pass full 8-character keys.
  std::optional<GameText> FindText(std::string_view key) const;
  // The entry's line without its first 11 characters (marker, key, space).
  static GameText EntryText(const StringEntry& entry);
  // The first list whose name contains name (its header from the third character on).
  const StringList* List(std::string_view name) const;
  const std::vector<StringEntry>& Entries() const { return entries_; }
  const std::vector<StringList>& Lists() const { return lists_; }
  // The entries before the first whose line, from position 2 on, contains "RACE".
  std::vector<StringEntry> EntriesBeforeRace() const;

 private:
  std::vector<StringEntry> entries_;
  std::vector<StringList> lists_;
  bool listOpen_ = false;
};

inline constexpr std::string_view kUnableToLoad = "Unable to load ";

// Opens archivePath, positions on member and loads it. False when the archive cannot be
// opened (the caller reports "Unable to load " + path + its own ending). A missing member
// loads nothing and still returns true.
bool LoadStringTable(const std::string& archivePath, const std::string& member, StringTable& table);

}  // namespace q3
