#pragma once
// What differs between two savegames, field by field as the editors show them, never as
// offsets: settings, players, races, ship designs, technologies, systems, lanes, planets and
// regions. Stretches the editor does not decode are compared too, and reported by how many of
// their bytes differ.
#include <string>
#include <vector>

#include "app/document.h"
#include "platform/messages.h"

namespace q3 {

// The texts are UTF-8 (names and keys converted from the game's 8-bit text).
struct Difference {
  std::string area;    // "Settings", "Players", "Races", "Designs", "Technologies", "Systems",
                       // "Lanes", "Planets", "Regions", "Undecoded"
  std::string item;    // which record: "slot 2 (Vance)", "system 4 (Orin)"; empty for the area
  std::string field;   // "name", "explored by", "added", "12 bytes differ inside the rules block"
  std::string before;  // as the editor shows the value; empty for an added or removed record
  std::string after;

  // One line: "Players: slot 2 (Vance): name: Vance -> Vlad".
  std::string Text() const;
};

// Compares a with b. Both are rewritten as Save would write them first (the marker bytes that
// every save sets are no difference), so pass documents made for the comparison (see
// CloneDocument). Galaxy reading reports to the sink; a galaxy that does not read on one side is
// compared as undecoded bytes.
std::vector<Difference> DiffDocuments(Document& a, Document& b, MessageSink& sink);

// The areas in the order a listing shows them.
inline constexpr const char* kDiffAreas[] = {"Settings", "Players", "Races",   "Designs", "Technologies",
                                             "Systems",  "Lanes",   "Planets", "Regions", "Undecoded"};

}  // namespace q3
