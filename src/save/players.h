#pragma once
// The player section "VSREYALP": one long record per player. The walk decodes only what the
// editors need (colour, flag, the name field and the two bytes behind it, the design list) and
// where each record starts and ends. Also the species table with its race names.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "save/cursor.h"
#include "save/image.h"
#include "save/player_slot.h"

namespace q3 {

inline constexpr std::string_view kPlayerTag = "VSREYALP";
inline constexpr std::string_view kUiElemMember = "wStrings/wsUIElem.txt";
inline constexpr std::string_view kReadingPlayerRecords = "Reading Player Records...";
inline constexpr std::string_view kOopsKind = "We've got an 'Oops'";
inline constexpr std::string_view kOopsUnit = "Something went 'oops'";
// Bytes between the player list's end byte and the technology count.
inline constexpr std::size_t kBytesBeforeTechnologies = 13;
// A player name longer than this is cut when written.
inline constexpr std::size_t kMaxPlayerName = 254;

struct SpeciesEntry {
  GameText name;
  std::vector<GameText> raceNames;
};
using SpeciesTable = std::vector<SpeciesEntry>;

// Builds the species table from the lines of the species string table, in file order. The
// table's keyed entries and its lists interleave (a list sets the counter that later entries
// advance), so this works on the lines themselves.
SpeciesTable BuildSpeciesTable(std::span<const std::string> lines);
// Opens the archive and reads its species member; an empty table when it cannot be opened
// (no message).
SpeciesTable LoadRaceNames(const std::string& uiElemArchive);
// Race name r of species s; empty when the table has none.
GameText RaceDisplayName(const SpeciesTable& species, std::uint8_t s, std::uint8_t r);

// The position after one tagged item starting at pos (throwing form for walks).
void SkipTaggedItem(Cursor& c);
std::size_t SkipTaggedItem(std::span<const std::uint8_t> bytes, std::size_t pos);

// Walks the record starting at c's position into slot (record fields and design list); the
// cursor ends after the record's final 0xFF. Throws CorruptSave when it runs out of bytes.
void ReadPlayerRecord(Cursor& c, PlayerSlot& slot, MessageSink& sink);

// Walks every record of the section whose tag lies at tag; record k fills slot k. Records
// beyond the slots the header gave are walked but kept nowhere; more than 33 records is a
// corrupt file. Returns the position after the list's end byte 0xFF.
std::size_t ReadPlayers(std::span<const std::uint8_t> image, std::uint32_t tag, std::vector<PlayerSlot>& slots,
                        MessageSink& sink, Progress& progress);

// Writes a slot's colour, flag, name and species byte into its record. A name of another
// length is Replace'd (every later offset moves) and the size change added to the player
// section length. False, with nothing changed, when the slot has no record or the record no
// longer lies inside the image.
bool WritePlayerToRecord(SaveImage& image, std::uint32_t playerSection, const PlayerSlot& slot);

}  // namespace q3
