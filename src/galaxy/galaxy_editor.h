#pragma once
// The galaxy dialog as a plain class: each method is one of the dialog's events, each result
// a plain value for the widgets to show. The Qt dialog and the tests drive it the same way.
// It works on the image of the open savegame and the player slots of its parse; system edits
// stay in its working list until Commit, planet edits reach the image at once.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "galaxy/galaxy_edit.h"
#include "platform/messages.h"
#include "save/galaxy.h"
#include "save/image.h"
#include "save/player_slot.h"

namespace q3 {

inline constexpr std::string_view kExploredMark = "x";

// The System Name and coordinate boxes as the user left them.
struct SystemBoxes {
  GameText name;
  std::string x, y, z;
};
// What the boxes show for a system: its name and "%.4f" coordinates.
SystemBoxes BoxesOf(const SystemRecord& system);

// Whether a system name passes the list's type-to-filter box: the typed text anywhere in the
// name, ignoring the case of ASCII letters; an empty filter passes everything.
bool NameMatchesFilter(const GameText& name, const GameText& filter);

// Orders system numbers by name, byte by byte, ascending; equal names keep their order. The
// header click of the System list and of the starlane dialog's list.
void SortSystemsByName(const GalaxyState& galaxy, std::vector<int>& systems);

class GalaxyEditor {
 public:
  // slots: the player slots of the open savegame; playerCount: N, the entries of the Player
  // list. Both outlive the editor.
  GalaxyEditor(SaveImage& image, const std::vector<PlayerSlot>& slots, int playerCount, MessageSink& sink);
  ~GalaxyEditor();
  GalaxyEditor(const GalaxyEditor&) = delete;
  GalaxyEditor& operator=(const GalaxyEditor&) = delete;

  // The dialog opens: ReadGalaxy, the initial player (entry 1, or 0 when there is only one).
  // False when the galaxy could not be read ("Corrupt save file" has been reported); the
  // editor then has no systems and changes nothing.
  // `opened`: the image's bytes as the caller keeps them from before the dialog (the main
  // window holds them for Undo), what ImageChanged compares with; it outlives the editor.
  // Without it the image keeps a copy of its own from the first write on.
  bool Open(Progress& progress, const Bytes* opened = nullptr);
  bool Loaded() const { return galaxy_.Loaded(); }

  // --- Player list -------------------------------------------------------------------------
  // The names of the first N slots, in slot order.
  std::vector<GameText> PlayerEntries() const;
  int SelectedPlayer() const { return player_; }
  // RefreshExplored follows: the dialog re-reads ExploredText for every row.
  void SelectPlayer(int entry);
  // The player number of the selected entry (the slot's id, not its index).
  std::uint8_t PlayerNumber() const;

  // --- System list -------------------------------------------------------------------------
  int SystemCount() const { return int(galaxy_.systems.size()); }
  const SystemRecord& System(int system) const { return galaxy_.systems.at(std::size_t(system)); }
  // "x" when the selected player has explored the system, else empty.
  std::string ExploredText(int system) const;
  // SortSystems: every system number, ordered by name byte by byte, ascending; equal names
  // keep galaxy order.
  std::vector<int> SortedSystems() const;

  // --- Current system ----------------------------------------------------------------------
  int Current() const { return current_; }
  // A dialog opens on an editor that an earlier dialog may have left on some system: it starts
  // with none, and nothing typed in that earlier dialog is committed.
  void Deselect() { current_ = -1; }
  // SelectSystem: the boxes are committed into the current system (when there is one), then
  // `system` becomes current; returns what its boxes show. An invalid number changes nothing.
  std::optional<SystemBoxes> SelectSystem(int system, const SystemBoxes& typed);
  // ToggleExplored on a right-clicked row: SelectSystem, then the flip. True when it flipped
  // (only systems of kind 'S').
  bool ToggleExplored(int system, const SystemBoxes& typed);

  std::vector<LaneRow> Lanes() const;
  // The Planets list under the name n (the System Name box while renaming).
  std::vector<PlanetRow> Planets(const GameText& name) const;

  bool DeleteLane(int other);
  std::optional<std::string> ToggleLaneType(int other);

  // --- Starlane dialog ---------------------------------------------------------------------
  std::vector<StarlaneTarget> StarlaneTargets() const;
  // OK of the starlane dialog for the current system; oldEnd < 0 adds a lane.
  LaneEditResult EditLane(int oldEnd, int target);

  // --- Edit menu ---------------------------------------------------------------------------
  void ExploreAllStarlanes();
  ExploreAllResult ExploreAllSystems(Progress& progress);
  // Flatten; the boxes then show the flattened current system (typed text is dropped).
  std::optional<SystemBoxes> FlattenGalaxy();
  void RemoveWormholes();

  // --- Planets -----------------------------------------------------------------------------
  // The planet behind a row of the current system, read fresh from the image.
  std::optional<PlanetRecord> ReadPlanet(int planet) const;
  // After the planet editor's OK: the row shows the editor's planet name from now on.
  void PlanetEdited(int planet, const GameText& name);
  // Distinct owners (player numbers) of the regions of a system's planets, for the map.
  // Read once per system and kept until a planet or region is written (by this dialog or the
  // planet editor, whether it then ends with OK or Cancel).
  const std::vector<std::uint8_t>& SystemOwners(int system) const;
  // The colour index (0..31) of the player with a player number, when a slot carries it.
  std::optional<int> PlayerColourIndex(std::uint8_t playerNumber) const;

  // --- Closing -----------------------------------------------------------------------------
  // OK: the boxes into the current system, then WriteSystems. False when the section could
  // not be written; the image then keeps the planet edits only.
  bool Commit(const SystemBoxes& typed);
  // Whether the image differs from what it was when the dialog opened (OK or Cancel alike:
  // planet edits stay).
  bool ImageChanged() const;
  // The Undo menu's words for what the dialog did: the one kind of operation it ran ("Explore
  // All Systems"), "Galaxy Edit" for a mix, empty for none of the named ones.
  const std::string& EditName() const { return editName_; }

  GalaxyState& Galaxy() { return galaxy_; }
  const GalaxyState& Galaxy() const { return galaxy_; }
  const std::vector<PlayerSlot>& Slots() const { return slots_; }
  MessageSink& Sink() const { return sink_; }

 private:
  void CommitBoxes(const SystemBoxes& typed);
  void Did(std::string_view operation);

  SaveImage& image_;
  const Bytes* opened_ = nullptr;
  const std::vector<PlayerSlot>& slots_;
  int playerCount_;
  MessageSink& sink_;
  GalaxyState galaxy_;
  int player_ = 0;
  int current_ = -1;
  mutable std::vector<std::optional<std::vector<std::uint8_t>>> owners_;
  mutable std::uint64_t ownersAt_ = 0;  // the galaxy's PlanetWrites when owners_ was started
  std::string editName_;
};

}  // namespace q3
