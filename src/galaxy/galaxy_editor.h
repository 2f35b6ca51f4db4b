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
#include "galaxy/map_scene.h"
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
// name, ignoring the case of letters (ASCII and Latin-1); an empty filter passes everything.
bool NameMatchesFilter(const GameText& name, const GameText& filter);
// The filter as typed: one with a character no game text can hold matches nothing.
bool NameMatchesFilter(const GameText& name, const GameTextResult& typed);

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
  // The list no longer shows the current system (a filter hides it) and no row is left: the
  // boxes go into it, and no system is current.
  void SelectNone(const SystemBoxes& typed);
  // The type-to-filter box over the names as they are now: entry s tells whether system s
  // passes; the current system is matched under currentName (the System Name box).
  std::vector<bool> FilterMatches(const GameTextResult& filter, const GameText& currentName) const;
  // SelectSystem: the boxes are committed into the current system (when there is one), then
  // `system` becomes current; returns what its boxes show. An invalid number changes nothing.
  std::optional<SystemBoxes> SelectSystem(int system, const SystemBoxes& typed);
  // The System Name box's text as a name: one with a character the savegame cannot hold keeps
  // the current system's stored name (the box says why and OK refuses it).
  GameText TypedName(const GameTextResult& typed) const;
  // The boxes as the user left them, the name through TypedName.
  SystemBoxes TypedBoxes(const GameTextResult& name, std::string x, std::string y, std::string z) const;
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
  // Every lane's length from the current coordinates (moves themselves keep the lengths);
  // returns how many stored lengths changed (LanesChangedText says it).
  int RecomputeLaneLengths();

  // --- Map -----------------------------------------------------------------------------------
  // The map's picture for the selected player. currentAt: where the boxes put the current
  // system while they are not committed (nothing: as stored).
  MapScene Scene(std::optional<MapPoint> currentAt = std::nullopt) const;
  // Dragging a system with "Move systems" on. BeginMove selects the system as a click in the
  // list does (the boxes go into the previous one) and returns its boxes; typed: the boxes as
  // the user left them. Each MoveTo types the point into the X and Y boxes ("%.4f") and puts
  // the system at the nearest value the file holds (NearestFixed48), z and name untouched; it
  // returns the boxes to show, which say what will be saved.
  // CancelMove (Escape) puts the system back and returns the boxes as they were; EndMove ends
  // the drag, true when it moved the system. Nothing of it reaches the image before Commit.
  std::optional<SystemBoxes> BeginMove(int system, const SystemBoxes& typed);
  std::optional<SystemBoxes> MoveTo(MapPoint at);
  std::optional<SystemBoxes> CancelMove();
  bool EndMove();
  int Moving() const { return moving_; }
  // Shift-drag from one system to another: `from` becomes current (as BeginMove), then the
  // Lanes' Add with `to` as the chosen system.
  LaneEditResult AddLane(int from, int to, const SystemBoxes& typed);
  // Right-click on a lane of the map: the lane itself, as the scene names it.
  std::optional<std::string> ToggleLane(const LaneRef& lane);
  bool DeleteLane(const LaneRef& lane);

  // --- Planets -----------------------------------------------------------------------------
  // The planet behind a row of the current system, read fresh from the image.
  std::optional<PlanetRecord> ReadPlanet(int planet) const;
  // After the planet editor's OK: the row shows the editor's planet name from now on.
  void PlanetEdited(int planet, const GameText& name);
  // Distinct owners (player numbers) of the regions of a system's planets, for the map.
  // Read once per system and kept until a planet or region is written (by this dialog or the
  // planet editor, whether it then ends with OK or Cancel).
  const std::vector<std::uint8_t>& SystemOwners(int system) const;

  // --- Closing -----------------------------------------------------------------------------
  // Whether the coordinate boxes hold values the file can store; reports kCoordinateRange
  // when one does not.
  bool BoxesHeld(const SystemBoxes& typed) const;
  // OK: the boxes into the current system, then WriteSystems. False when a coordinate cannot
  // be stored (BoxesHeld) or the section could not be written; the image then keeps the
  // planet edits only.
  bool Commit(const SystemBoxes& typed);
  // Whether the image differs from what it was when the dialog opened (OK or Cancel alike:
  // planet edits stay).
  bool ImageChanged() const;
  // The Undo menu's words for what the dialog did: the one kind of operation it ran ("Explore
  // All Systems"), "Galaxy Edit" for a mix, empty for none of the named ones.
  const std::string& EditName() const { return editName_; }
  // Planet edits reach the image at once and stay when the dialog ends with Cancel (the system
  // edits do not): the operations that made them, in the order first made ("Toggle Explored",
  // "Explore All Systems", "Edit Planet", "Edit Region"). KeptNote is the dialog's line about
  // them (empty: none), KeptName the Undo step's name after Cancel; both are empty while the
  // image is as it was.
  const std::vector<std::string>& Kept() const { return kept_; }
  std::string KeptNote() const;
  std::string KeptName() const;
  // The planet editor wrote regions and then ended with Cancel: they stay all the same.
  void RegionsKept() { Keep("Edit Region"); }

  GalaxyState& Galaxy() { return galaxy_; }
  const GalaxyState& Galaxy() const { return galaxy_; }
  const std::vector<PlayerSlot>& Slots() const { return slots_; }
  MessageSink& Sink() const { return sink_; }

 private:
  void CommitBoxes(const SystemBoxes& typed);
  StarlaneRecord* LaneAt(const LaneRef& lane);
  void Did(std::string_view operation);
  void Keep(std::string_view operation);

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
  int moving_ = -1;                     // the system being dragged
  MapPoint moveFrom_;                   // its coordinates when the drag began
  SystemBoxes moveBoxes_;               // its boxes when the drag began
  bool moved_ = false;
  std::string editName_;
  std::vector<std::string> kept_;
};

}  // namespace q3
