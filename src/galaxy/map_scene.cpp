/*
 * Builds the plain map scene from the galaxy state and answers geometric questions about it.
 * BuildMapScene copies each system's position, name, kind and explored state. It asks the caller's
 * OwnersOf callback for the owners, turns them into slot colours with OwnerColour, then collects
 * the lanes whose ends are valid. Extent and FitScale size a view of the scene, HitTest prefers
 * systems over lanes, and the colour helpers dim colours or judge their contrast against the map
 * background.
 */
#include "galaxy/map_scene.h"

#include <algorithm>
#include <cmath>

namespace q3 {

namespace {

// Projects p onto the line through a and b and clamps the parameter to 0..1, so a point beyond an
// end measures to that end. A zero-length segment uses t = 0. Example: a(0,0), b(10,0), p(15,3)
// gives t = 1.5, clamped to 1, so the distance is hypot(5,3) ≈ 5.83.
double DistanceToSegment(MapPoint p, MapPoint a, MapPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

// Each channel is integer-divided by 3, so 255 becomes 85 and 130 becomes 43.
std::uint32_t Dimmed(std::uint32_t colour) { return PackColour(Red(colour) / 3, Green(colour) / 3, Blue(colour) / 3); }

namespace {

// Relative luminance of an sRGB colour (WCAG).
double Luminance(std::uint32_t colour) {
  auto linear = [](std::uint32_t c) {
    const double v = double(c) / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(Red(colour)) + 0.7152 * linear(Green(colour)) + 0.0722 * linear(Blue(colour));
}

}  // namespace

bool NeedsOutline(std::uint32_t colour) {
  return (Luminance(colour) + 0.05) / (Luminance(kMapBackground) + 0.05) < 4.5;
}

std::uint32_t MapSystem::Colour() const {
  const std::uint32_t colour = star ? kMapStar : kMapOtherKind;
  return explored ? colour : Dimmed(colour);
}

std::optional<MapScene::Bounds> MapScene::Extent() const {
  if (systems.empty()) return std::nullopt;
  // Starting from the first system, a single system gives a zero-size rectangle.
  Bounds b{systems[0].at, systems[0].at};
  for (const auto& s : systems) {
    b.min = {std::min(b.min.x, s.at.x), std::min(b.min.y, s.at.y)};
    b.max = {std::max(b.max.x, s.at.x), std::max(b.max.y, s.at.y)};
  }
  return b;
}

double FitScale(const MapScene::Bounds& extent, double width, double height) {
  // Clamping each side to 1e-6 keeps a single system or a straight row from dividing by zero.
  // Taking the smaller ratio makes the longer side fit: an extent of 200 x 100 in a 400 x 400
  // canvas gives min(2, 4) = 2.
  const double w = std::max(extent.max.x - extent.min.x, 1e-6), h = std::max(extent.max.y - extent.min.y, 1e-6);
  const double scale = std::min(width / w, height / h);
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

std::uint32_t OwnerColour(const std::vector<PlayerSlot>& slots, std::uint8_t playerNumber) {
  for (const auto& s : slots)
    if (s.id == playerNumber) return SharedPlayerColours()[int(s.colour % PlayerColourTable::kCount)];
  return kMapUnknownOwner;
}

std::vector<std::uint8_t> ReadSystemOwners(const GalaxyState& galaxy, int system) {
  std::vector<std::uint8_t> owners;
  if (system < 0 || std::size_t(system) >= galaxy.systems.size()) return owners;
  // The map reads every system: a planet that does not walk is reported when it is opened.
  RecordingSink quiet;
  for (const auto& ref : galaxy.systems[std::size_t(system)].planets) {
    const auto planet = galaxy.ReadPlanet(ref.offset, quiet);
    if (!planet) continue;
    for (const auto& r : planet->regions)
      if (r.owner != 255 && std::find(owners.begin(), owners.end(), r.owner) == owners.end()) owners.push_back(r.owner);
  }
  return owners;
}

MapScene BuildMapScene(const GalaxyState& galaxy, const std::vector<PlayerSlot>& slots,
                       std::optional<std::uint8_t> player, const OwnersOf& owners) {
  MapScene scene;
  const int n = int(galaxy.systems.size());
  scene.systems.reserve(galaxy.systems.size());
  for (int s = 0; s < n; ++s) {
    const auto& record = galaxy.systems[std::size_t(s)];
    MapSystem& system = scene.systems.emplace_back();
    system.at = {record.x, record.y};
    system.name = record.name;
    system.star = record.kind == 'S';
    // With no player every system counts as explored; otherwise the player's value must be below
    // kNotExplored.
    system.explored = !player || record.Explored(*player) < kNotExplored;
    if (owners)
      for (std::uint8_t owner : owners(s)) system.rings.push_back(OwnerColour(slots, owner));
  }
  for (int s = 0; s < n; ++s) {
    const auto& lanes = galaxy.systems[std::size_t(s)].lanes;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
      const auto& l = lanes[i];
      // Only types 'L' and 'H' whose ends both name existing systems are kept. Painters can then
      // index systems by from and to without checks; 'H' becomes a wormhole.
      if ((l.type != 'L' && l.type != 'H') || l.from < 0 || l.from >= n || l.to < 0 || l.to >= n) continue;
      scene.lanes.push_back({LaneRef{s, i}, l.from, l.to, l.type == 'H'});
    }
  }
  return scene;
}

MapHit HitTest(const MapScene& scene, MapPoint point, double systemRadius, double laneDistance) {
  MapHit hit;
  // Because best starts at systemRadius, only systems within that radius can hit; the equality
  // branch admits one lying exactly on it.
  double best = systemRadius;
  for (std::size_t s = 0; s < scene.systems.size(); ++s) {
    const double d = std::hypot(scene.systems[s].at.x - point.x, scene.systems[s].at.y - point.y);
    // On a tie the first in galaxy order.
    if (d < best || (d == best && hit.kind == MapHit::Kind::None)) {
      best = d;
      hit = {MapHit::Kind::System, int(s), 0};
    }
  }
  // Systems win over lanes, so a point on a dot never picks a lane passing through it.
  if (hit.kind == MapHit::Kind::System) return hit;
  best = laneDistance;
  for (std::size_t i = 0; i < scene.lanes.size(); ++i) {
    const auto& l = scene.lanes[i];
    const double d =
        DistanceToSegment(point, scene.systems[std::size_t(l.from)].at, scene.systems[std::size_t(l.to)].at);
    if (d < best || (d == best && hit.kind == MapHit::Kind::None)) {
      best = d;
      hit = {MapHit::Kind::Lane, -1, i};
    }
  }
  return hit;
}

}  // namespace q3
