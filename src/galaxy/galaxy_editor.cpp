/*
 * Runs the galaxy dialog's events against a working copy of the galaxy read from the save image,
 * plus the name filter and sort the lists use. Open reads the galaxy and records a baseline for
 * ImageChanged; selecting a system first commits the typed boxes into the previous one. Edits
 * delegate to the q3 free functions: Did names each edit for Undo, and Keep lists those that wrote
 * planet bytes straight into the image. A drag runs BeginMove, then any number of MoveTo calls,
 * then CancelMove or EndMove, and only Commit writes the systems back. Region owners for the map
 * are cached per system and dropped whenever the galaxy's planet-write count moves.
 */
#include "galaxy/galaxy_editor.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "save/codec.h"

namespace q3 {

SystemBoxes BoxesOf(const SystemRecord& system) {
  return {system.name, BoxText(system.x), BoxText(system.y), BoxText(system.z)};
}

bool NameMatchesFilter(const GameText& nameText, const GameText& filterText) {
  const std::string_view name = nameText.Bytes(), filter = filterText.Bytes();
  // Case is folded for the Latin-1 letters the game stores ("É" finds "é"); 0xD7 is "×".
  auto lower = [](char c) {
    const auto b = static_cast<unsigned char>(c);
    // Only A–Z and 0xC0–0xDE (minus 0xD7) are shifted by 0x20, so 'A' (0x41) becomes 'a' (0x61);
    // bytes such as 0xDF and lowercase letters pass unchanged.
    const bool upper = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7);
    return upper ? char(b + 0x20) : c;
  };
  const auto it = std::search(name.begin(), name.end(), filter.begin(), filter.end(),
                              [&](char a, char b) { return lower(a) == lower(b); });
  // std::search returns name.begin() for an empty filter, which equals end() when the name is
  // empty too, so the empty-filter test is what lets an empty name pass.
  return it != name.end() || filter.empty();
}

bool NameMatchesFilter(const GameText& name, const GameTextResult& typed) {
  // A filter that failed conversion matches no name, not even through the empty-filter rule.
  return typed.Ok() && NameMatchesFilter(name, typed.text);
}

GalaxyEditor::GalaxyEditor(SaveImage& image, const std::vector<PlayerSlot>& slots, int playerCount, MessageSink& sink)
    : image_(image),
      slots_(slots),
      playerCount_(std::clamp(playerCount, 0, int(slots.size()))),
      sink_(sink),
      galaxy_(image) {}

// Runs in every case, so a mark taken by Open without an `opened` buffer does not outlive the
// editor.
GalaxyEditor::~GalaxyEditor() { image_.Unmark(); }

GameText GalaxyEditor::TypedName(const GameTextResult& typed) const {
  if (typed.Ok()) return typed.text;
  // The fallback is the current system's stored name, or an empty name when no system is current.
  return current_ >= 0 ? System(current_).name : GameText();
}

SystemBoxes GalaxyEditor::TypedBoxes(const GameTextResult& name, std::string x, std::string y, std::string z) const {
  return {TypedName(name), std::move(x), std::move(y), std::move(z)};
}

bool GalaxyEditor::Open(Progress& progress, const Bytes* opened) {
  // What ImageChanged compares with: the caller's bytes, or a copy the image takes once
  // something writes.
  opened_ = opened;
  if (opened_) {
    image_.Unmark();
  } else {
    image_.Mark();
  }
  // The selection is reset, and the player entry becomes 1 when there are two or more entries;
  // with 1 or 0 entries it is 0.
  current_ = -1;
  player_ = playerCount_ > 1 ? 1 : 0;
  const bool ok = galaxy_.Read(sink_, progress);
  // The owner cache starts with one unread slot per system, stamped with the write count after the
  // read so SystemOwners does not clear it at once.
  owners_.assign(galaxy_.systems.size(), std::nullopt);
  ownersAt_ = galaxy_.PlanetWrites();
  return ok;
}

std::vector<GameText> GalaxyEditor::PlayerEntries() const {
  std::vector<GameText> names;
  for (int i = 0; i < playerCount_; ++i) names.push_back(slots_[std::size_t(i)].name);
  return names;
}

void GalaxyEditor::SelectPlayer(int entry) {
  if (entry >= 0 && entry < playerCount_) player_ = entry;
}

std::uint8_t GalaxyEditor::PlayerNumber() const {
  // Without any player entry there is nobody to explore for: a number no explored byte has.
  return player_ < playerCount_ ? slots_[std::size_t(player_)].id : std::uint8_t(kGalaxyPlayers);
}

std::string GalaxyEditor::ExploredText(int system) const {
  // A stored value below kNotExplored counts as explored for this player number.
  return System(system).Explored(PlayerNumber()) < kNotExplored ? std::string(kExploredMark) : std::string();
}

void SortSystemsByName(const GalaxyState& galaxy, std::vector<int>& systems) {
  // Numbers outside the galaxy sort as an empty name, so they come first.
  auto name = [&galaxy](int s) -> std::string_view {
    return s >= 0 && std::size_t(s) < galaxy.systems.size()
               ? std::string_view(galaxy.systems[std::size_t(s)].name.Bytes())
               : std::string_view();
  };
  std::stable_sort(systems.begin(), systems.end(), [&](int a, int b) {
    const auto na = name(a), nb = name(b);
    // Bytes are compared unsigned, so Latin-1 letters (0x80 and up) sort after ASCII whatever the
    // sign of char.
    return std::lexicographical_compare(na.begin(), na.end(), nb.begin(), nb.end(), [](char x, char y) {
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
}

std::vector<int> GalaxyEditor::SortedSystems() const {
  std::vector<int> order(galaxy_.systems.size());
  std::iota(order.begin(), order.end(), 0);
  SortSystemsByName(galaxy_, order);
  return order;
}

void GalaxyEditor::CommitBoxes(const SystemBoxes& typed) {
  // With no valid current system the typed boxes are dropped.
  if (current_ < 0 || current_ >= SystemCount()) return;
  CommitSystemBoxes(galaxy_.systems[std::size_t(current_)], typed.name, typed.x, typed.y, typed.z);
}

std::optional<SystemBoxes> GalaxyEditor::SelectSystem(int system, const SystemBoxes& typed) {
  if (system < 0 || system >= SystemCount()) return std::nullopt;
  // The commit has to come before current_ changes, or the boxes would be written into the newly
  // selected system.
  CommitBoxes(typed);
  current_ = system;
  return BoxesOf(System(system));
}

bool GalaxyEditor::ToggleExplored(int system, const SystemBoxes& typed) {
  if (!SelectSystem(system, typed)) return false;
  Did("Toggle Explored");
  const bool flipped = q3::ToggleExplored(galaxy_, current_, PlayerNumber(), sink_);
  // Only a flip on a system with planets rewrites planet bytes in the image, so only then is it
  // kept past Cancel.
  if (flipped && !System(current_).planets.empty()) Keep("Toggle Explored");
  return flipped;
}

std::vector<LaneRow> GalaxyEditor::Lanes() const {
  return current_ < 0 ? std::vector<LaneRow>{} : LaneRows(galaxy_, current_);
}

std::vector<PlanetRow> GalaxyEditor::Planets(const GameText& name) const {
  return current_ < 0 ? std::vector<PlanetRow>{} : PlanetRows(galaxy_, current_, name, slots_, sink_);
}

bool GalaxyEditor::DeleteLane(int other) {
  // The edit is named only when a lane was really removed.
  if (current_ < 0 || !q3::DeleteLane(galaxy_, current_, other)) return false;
  Did("Delete Starlane");
  return true;
}

std::optional<std::string> GalaxyEditor::ToggleLaneType(int other) {
  if (current_ < 0) return std::nullopt;
  Did("Toggle Lane Type");
  return q3::ToggleLaneType(galaxy_, current_, other);
}

std::vector<StarlaneTarget> GalaxyEditor::StarlaneTargets() const {
  return current_ < 0 ? std::vector<StarlaneTarget>{} : q3::StarlaneTargets(galaxy_, current_);
}

LaneEditResult GalaxyEditor::EditLane(int oldEnd, int target) {
  if (current_ < 0) return LaneEditResult::Invalid;
  const LaneEditResult result = EditStarlane(galaxy_, current_, oldEnd, target, sink_);
  // Duplicate, ListFull and Unchanged record nothing, so they leave the Undo name alone.
  if (result == LaneEditResult::Ok) Did(oldEnd < 0 ? "Add Starlane" : "Move Starlane");
  return result;
}

void GalaxyEditor::ExploreAllStarlanes() {
  Did("Explore All Starlanes");
  q3::ExploreAllStarlanes(galaxy_, PlayerNumber());
}

ExploreAllResult GalaxyEditor::ExploreAllSystems(Progress& progress) {
  Did("Explore All Systems");
  const auto result = q3::ExploreAllSystems(galaxy_, PlayerNumber(), sink_, progress);
  // Kept only when some planet's bytes actually changed.
  if (result.written) Keep("Explore All Systems");
  return result;
}

std::optional<SystemBoxes> GalaxyEditor::FlattenGalaxy() {
  Did("Flatten Galaxy");
  q3::FlattenGalaxy(galaxy_);
  // The boxes are rebuilt from the flattened record, so text still typed into them is lost.
  if (current_ < 0) return std::nullopt;
  return BoxesOf(System(current_));
}

void GalaxyEditor::RemoveWormholes() {
  Did("Remove Wormholes");
  q3::RemoveWormholes(galaxy_);
}

int GalaxyEditor::RecomputeLaneLengths() {
  Did("Recompute Lane Lengths");
  return q3::RecomputeLaneLengths(galaxy_);
}

MapScene GalaxyEditor::Scene(std::optional<MapPoint> currentAt) const {
  const std::optional<std::uint8_t> player =
      player_ < playerCount_ ? std::optional<std::uint8_t>(PlayerNumber()) : std::nullopt;
  MapScene scene = BuildMapScene(galaxy_, slots_, player, [this](int s) { return SystemOwners(s); });
  // Only the drawn position changes; the stored coordinates stay as they are until the boxes are
  // committed.
  if (currentAt && current_ >= 0 && current_ < int(scene.systems.size()))
    scene.systems[std::size_t(current_)].at = *currentAt;
  return scene;
}

std::optional<SystemBoxes> GalaxyEditor::BeginMove(int system, const SystemBoxes& typed) {
  if (system < 0 || system >= SystemCount()) return std::nullopt;
  // When the dragged system is already current, the typed boxes stay uncommitted and become the
  // drag's boxes. Otherwise SelectSystem commits them into the old system; it cannot fail here
  // because the range was checked above.
  moveBoxes_ = system == current_ ? typed : *SelectSystem(system, typed);
  const auto& s = System(system);
  moving_ = system;
  // Only x and y are saved, since a drag never touches z.
  moveFrom_ = {s.x, s.y};
  moved_ = false;
  return moveBoxes_;
}

std::optional<SystemBoxes> GalaxyEditor::MoveTo(MapPoint at) {
  // Nothing happens when no drag is running, or when the dragged system has stopped being current.
  if (moving_ < 0 || moving_ != current_) return std::nullopt;
  // As if the point were typed into the boxes ("%.4f"), then snapped to the nearest value the
  // file holds: the boxes show what will be saved. z is left as it is.
  auto& s = galaxy_.systems[std::size_t(moving_)];
  // The value takes the same path as typing: at.x 12.345678 becomes "12.3457", is read back as
  // 12.3457, then snapped to the nearest value the file can hold.
  s.x = NearestFixed48(NumberFromText(BoxText(at.x)));
  s.y = NearestFixed48(NumberFromText(BoxText(at.y)));
  // The name and z text stay as they were when the drag began.
  SystemBoxes boxes = moveBoxes_;
  boxes.x = BoxText(s.x);
  boxes.y = BoxText(s.y);
  moved_ = true;
  return boxes;
}

std::optional<SystemBoxes> GalaxyEditor::CancelMove() {
  if (moving_ < 0) return std::nullopt;
  auto& s = galaxy_.systems[std::size_t(moving_)];
  s.x = moveFrom_.x;
  s.y = moveFrom_.y;
  moving_ = -1;
  moved_ = false;
  return moveBoxes_;
}

bool GalaxyEditor::EndMove() {
  if (moving_ < 0) return false;
  moving_ = -1;
  if (moved_) Did("Move System");
  // Returns whether any MoveTo ran and clears the flag, so a click without movement records no
  // edit.
  return std::exchange(moved_, false);
}

LaneEditResult GalaxyEditor::AddLane(int from, int to, const SystemBoxes& typed) {
  // When `from` is already current, its typed boxes are not committed before the lane is added.
  if (from != current_ && !SelectSystem(from, typed)) return LaneEditResult::Invalid;
  return EditLane(-1, to);
}

StarlaneRecord* GalaxyEditor::LaneAt(const LaneRef& lane) {
  if (lane.system < 0 || lane.system >= SystemCount()) return nullptr;
  auto& lanes = galaxy_.systems[std::size_t(lane.system)].lanes;
  // A stale reference (wrong system or index past the list) gives null instead of touching memory.
  return lane.index < lanes.size() ? &lanes[lane.index] : nullptr;
}

std::optional<std::string> GalaxyEditor::ToggleLane(const LaneRef& lane) {
  StarlaneRecord* l = LaneAt(lane);
  // Only 'L' and 'H' lanes switch; other types record nothing.
  if (!l || (l->type != 'L' && l->type != 'H')) return std::nullopt;
  Did("Toggle Lane Type");
  l->type = l->type == 'H' ? 'L' : 'H';
  return std::string(l->type == 'H' ? kWormholeText : kStarlaneText);
}

bool GalaxyEditor::DeleteLane(const LaneRef& lane) {
  const StarlaneRecord* l = LaneAt(lane);
  if (!l || l->type == 'O') return false;  // never listed, never changed
  auto& lanes = galaxy_.systems[std::size_t(lane.system)].lanes;
  // Erasing shifts every later lane in this list down by one, so other LaneRefs into the same list
  // with higher indexes no longer name the same lane.
  lanes.erase(lanes.begin() + std::ptrdiff_t(lane.index));
  Did("Delete Starlane");
  return true;
}

void GalaxyEditor::Did(std::string_view operation) {
  // The first edit names the step, and repeating it keeps the name. Any different edit turns it
  // into "Galaxy Edit" for good: Flatten, Flatten gives "Flatten Galaxy", and adding Remove
  // Wormholes gives "Galaxy Edit".
  if (editName_.empty())
    editName_ = operation;
  else if (editName_ != operation)
    editName_ = "Galaxy Edit";
}

std::optional<PlanetRecord> GalaxyEditor::ReadPlanet(int planet) const {
  if (current_ < 0) return std::nullopt;
  const auto& planets = System(current_).planets;
  if (planet < 0 || std::size_t(planet) >= planets.size()) return std::nullopt;
  // Read from the image at the planet's offset each time, so edits that were already written show
  // up.
  return galaxy_.ReadPlanet(planets[std::size_t(planet)].offset, sink_);
}

void GalaxyEditor::PlanetEdited(int planet, const GameText& name) {
  if (current_ < 0) return;
  auto& planets = galaxy_.systems[std::size_t(current_)].planets;
  if (planet < 0 || std::size_t(planet) >= planets.size()) return;
  // The row shows the new name from the working list; the planet's bytes were written by the
  // planet editor, so this counts as a kept change as well.
  planets[std::size_t(planet)].displayName = name;
  Did("Edit Planet");
  Keep("Edit Planet");
}

void GalaxyEditor::Keep(std::string_view operation) {
  // Duplicates are skipped, so each operation is listed once, in the order first seen.
  if (std::find(kept_.begin(), kept_.end(), operation) == kept_.end()) kept_.emplace_back(operation);
}

std::string GalaxyEditor::KeptName() const {
  // Writes that put every byte back keep nothing.
  std::string name;
  if (!ImageChanged()) return name;
  // For example "Toggle Explored, Edit Planet".
  for (const auto& k : kept_) name += (name.empty() ? "" : ", ") + k;
  return name;
}

std::string GalaxyEditor::KeptNote() const {
  const std::string name = KeptName();
  return name.empty() ? std::string() : "Planet changes already written, kept even after Cancel: " + name;
}

const std::vector<std::uint8_t>& GalaxyEditor::SystemOwners(int system) const {
  // The cache is also reset if the number of systems differs from its size.
  if (ownersAt_ != galaxy_.PlanetWrites() || owners_.size() != galaxy_.systems.size()) {
    // A region may have changed hands anywhere: every system is read afresh when asked for.
    owners_.assign(galaxy_.systems.size(), std::nullopt);
    ownersAt_ = galaxy_.PlanetWrites();
  }
  // at() throws for a system number outside the galaxy.
  auto& cached = owners_.at(std::size_t(system));
  if (cached) return *cached;
  cached = ReadSystemOwners(galaxy_, system);
  return *cached;
}

std::vector<bool> GalaxyEditor::FilterMatches(const GameTextResult& filter, const GameText& currentName) const {
  std::vector<bool> shown(galaxy_.systems.size());
  for (std::size_t s = 0; s < shown.size(); ++s)
    shown[s] = NameMatchesFilter(int(s) == current_ ? currentName : galaxy_.systems[s].name, filter);
  return shown;
}

void GalaxyEditor::SelectNone(const SystemBoxes& typed) {
  CommitBoxes(typed);
  current_ = -1;
}

bool GalaxyEditor::BoxesHeld(const SystemBoxes& typed) const {
  if (current_ < 0) return true;  // no boxes to commit
  // Boxes are checked in the order x, y, z, and only the first box that fails is reported.
  for (const auto* box : {&typed.x, &typed.y, &typed.z}) {
    if (!CoordinateHeld(*box)) {
      sink_.Report(kCoordinateRange);
      return false;
    }
  }
  return true;
}

bool GalaxyEditor::Commit(const SystemBoxes& typed) {
  if (!BoxesHeld(typed)) return false;
  CommitBoxes(typed);
  // The boxes are already in the working list when WriteSystems runs; its result is what Commit
  // returns.
  return galaxy_.WriteSystems(sink_);
}

// Compares against the caller's bytes when Open was given them, otherwise against the image's own
// mark.
bool GalaxyEditor::ImageChanged() const { return opened_ ? *opened_ != image_.Data() : image_.ChangedSinceMark(); }

}  // namespace q3
