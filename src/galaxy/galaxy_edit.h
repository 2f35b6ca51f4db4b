#pragma once
// The rules of the galaxy dialog and the starlane dialog as plain operations on the galaxy
// state, so that the dialogs only wire widgets to them and q3save offers them as commands.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "save/galaxy.h"
#include "save/player_slot.h"

namespace q3 {

inline constexpr std::string_view kExploringSystems = "Exploring Systems...";
inline constexpr std::string_view kDuplicateStarlane = "Error: Duplicate starlane detected";
// Our own refusal: the file keeps a system's lane count in one byte.
inline constexpr std::string_view kLaneListFull = "Error: The system already has 255 starlanes";
inline constexpr std::string_view kDisputed = "Disputed";
inline constexpr std::string_view kStarlaneText = "Starlane";
inline constexpr std::string_view kWormholeText = "Wormhole";
inline constexpr std::string_view kExportFileName = "export.log";
// Our own refusal: the file's fixed-point format (Fixed48Holds) has no other coordinates.
inline constexpr std::string_view kCoordinateRange =
    "Error: A coordinate must be from -280375465082881 to -1, or from 0 to 1099511627776";

// --- Systems -------------------------------------------------------------------------------

// Reads a number typed into a box; text that is not a number reads as 0.
double NumberFromText(std::string_view text);
// What a box shows for a stored number ("%.4f").
std::string BoxText(double value);
// A box read back into the number it was filled from: text still as shown keeps the stored
// value, so that looking at a record and pressing OK does not round it to four decimals.
double NumberFromBox(std::string_view text, double stored);

// Whether a coordinate box's text can be stored: a number the file holds, or text that is no
// number (it reads as 0).
bool CoordinateHeld(std::string_view text);
// The Terraformed boxes and a region's Population hold numbers of the same format: the same
// rule (CoordinateHeld), told as this.
inline constexpr std::string_view kStoredNumberRange =
    "A number from -280375465082881 to -1, or from 0 to 1099511627776";
// The coordinate a box commits, as the file will give it back; a text the file cannot hold
// keeps the stored value (the box says why and OK refuses it).
double CoordinateFromBox(std::string_view text, double stored);

// Takes the System Name and coordinate boxes into a system (the dialog's commit of its boxes).
void CommitSystemBoxes(SystemRecord& system, const GameText& name, std::string_view x, std::string_view y,
                       std::string_view z);

// Right-click in the system list: flips the system's explored state for one player number,
// with its planets' knowledge lists and the masks of the lanes that touch it. Only systems of
// kind 'S' and player numbers below 32 can be toggled; false when nothing changed.
bool ToggleExplored(GalaxyState& galaxy, int system, std::uint8_t player, MessageSink& sink);

// Explores every 'S' system and its planets for one player number, and marks the lanes in
// their own lists known and travelled. Looks at Cancel after each 'S' system; the systems
// done so far stay explored. All planet rewrites go into the image in one pass.
struct ExploreAllResult {
  bool ok = true;          // false when a planet could not be walked ("Corrupt save file")
  bool cancelled = false;  // stopped by the progress window's Cancel
  int systemsDone = 0;     // systems worked on (of every kind)
  bool written = false;    // a planet's bytes in the image changed
};
ExploreAllResult ExploreAllSystems(GalaxyState& galaxy, std::uint8_t player, MessageSink& sink, Progress& progress);

// Marks every 'L' / 'H' lane in the own list of an 'S' system known for the player number,
// and travelled when both ends are explored. Never clears a mask.
void ExploreAllStarlanes(GalaxyState& galaxy, std::uint8_t player);

// z := 0 everywhere, then every lane between valid systems gets its straight-line length.
void FlattenGalaxy(GalaxyState& galaxy);

// Every lane between valid systems gets the straight-line distance of its ends, z included:
// Flatten's lengths without the flattening, for systems moved on the map or in the boxes.
// Returns how many lanes' stored lengths change.
int RecomputeLaneLengths(GalaxyState& galaxy);
// What the editor says after it: "3 lane lengths changed".
std::string LanesChangedText(int changed);

// Removes every wormhole ('H') from every lane list.
void RemoveWormholes(GalaxyState& galaxy);

// --- Lanes of one system -------------------------------------------------------------------

struct LaneRow {
  int otherEnd = -1;
  std::string type;  // "Starlane", "Wormhole" or empty
};
// The lanes list of a system: every lane (not 'O') of every list with an end at the system,
// once per matching end (a lane from the system to itself appears twice).
std::vector<LaneRow> LaneRows(const GalaxyState& galaxy, int system);

struct LaneRef {
  int system = -1;  // whose list holds it
  std::size_t index = 0;
};
// The lane between two systems as the dialog finds it: the current system's list first, then
// the other end's.
std::optional<LaneRef> FindLane(const GalaxyState& galaxy, int current, int other);
bool DeleteLane(GalaxyState& galaxy, int current, int other);
// 'H' <-> 'L'; other types are left alone. Returns the new type text, or nothing.
std::optional<std::string> ToggleLaneType(GalaxyState& galaxy, int current, int other);

// --- Planets of one system -----------------------------------------------------------------

std::string RomanNumeral(int n);  // 1..8; empty beyond
struct PlanetRow {
  GameText planet;
  GameText owner;
};
// The planets list of a system shown under the name n (the typed name while renaming).
// A planet that cannot be walked gets an empty owner.
std::vector<PlanetRow> PlanetRows(const GalaxyState& galaxy, int system, const GameText& name,
                                  const std::vector<PlayerSlot>& slots, MessageSink& sink);
// Row j of that list from a planet already read (null: it could not be walked).
PlanetRow PlanetRowOf(const SystemRecord& system, std::size_t j, const GameText& name, const PlanetRecord* planet,
                      const std::vector<PlayerSlot>& slots);
// The Owner column of one planet.
GameText OwnerText(const PlanetRecord& planet, const std::vector<PlayerSlot>& slots);

// --- Export --------------------------------------------------------------------------------

// Writes "export.log" lines: name, tab, x, tab, y, tab, z ("%.6f"), CR LF. False when the
// file could not be written (the dialog does not check; the command line reports it), or when
// path is the savegame itself (reported: kExportIsTheSavegame).
bool ExportCoordinates(const GalaxyState& galaxy, const std::string& path, const std::string& savegame,
                       MessageSink& sink);
std::string CoordinatesText(const GalaxyState& galaxy);

// --- Starlane dialog -----------------------------------------------------------------------

struct StarlaneTarget {
  int system = -1;
  std::string existing;  // "Starlane", "Wormhole" or empty
};
// The rows of the starlane dialog: every system but the origin, in galaxy order.
std::vector<StarlaneTarget> StarlaneTargets(const GalaxyState& galaxy, int origin);

// A new lane from one system to another: masks and length as the dialog computes them.
StarlaneRecord NewStarlane(const GalaxyState& galaxy, int from, int to);

enum class LaneEditResult { Ok, Unchanged, Duplicate, ListFull, Invalid };
// The starlane dialog's OK: adds a lane from the origin to target (oldEnd < 0) or moves the
// far end of the lanes between origin and oldEnd to target. Reports the duplicate message and
// the full-list refusal; nothing changes then. A lane left at its old end is Unchanged, not a
// duplicate of itself: nothing changes and nothing is said.
LaneEditResult EditStarlane(GalaxyState& galaxy, int origin, int oldEnd, int target, MessageSink& sink);

}  // namespace q3
