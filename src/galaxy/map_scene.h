#pragma once
// The galaxy map's content as plain values: every system where it lies seen from above (x, y;
// z dropped), its name, kind, whether the scene's player has explored it and the colours of
// the players owning its planets, and every starlane and wormhole between two systems. The
// galaxy dialog's map paints it, MapSvg writes it as a picture, and HitTest finds what lies
// under a point, all in the galaxy's own coordinates.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "galaxy/galaxy_edit.h"
#include "gamedata/player_colours.h"
#include "save/galaxy.h"
#include "save/player_slot.h"

namespace q3 {

// The map's colours, packed as the player colour table packs them (PackColour).
inline constexpr std::uint32_t kMapBackground = PackColour(8, 10, 24);
inline constexpr std::uint32_t kMapStarlane = PackColour(90, 120, 170);
inline constexpr std::uint32_t kMapWormhole = PackColour(190, 110, 230);
inline constexpr std::uint32_t kMapStar = PackColour(255, 250, 220);
inline constexpr std::uint32_t kMapOtherKind = PackColour(130, 90, 160);  // 'N', 'B' and the rest
inline constexpr std::uint32_t kMapName = PackColour(220, 225, 240);
inline constexpr std::uint32_t kMapDimmedName = PackColour(120, 125, 140);
inline constexpr std::uint32_t kMapUnknownOwner = PackColour(200, 200, 200);  // no slot has the number
inline constexpr std::uint32_t kMapCurrent = PackColour(255, 230, 90);
// A system nobody of the scene's player has explored is drawn at a third of its brightness.
std::uint32_t Dimmed(std::uint32_t colour);
// Colours too dark to read on the background (contrast below 4.5 to 1, as for text) get an
// outline in the key to the map.
inline constexpr std::uint32_t kMapOutline = PackColour(190, 195, 210);
bool NeedsOutline(std::uint32_t colour);

// Sizes of the picture, in pixels at the scale it is drawn: the dot, the first owner ring and
// the step to the next one.
inline constexpr double kMapDotRadius = 3.2;
inline constexpr double kMapRingRadius = 6;
inline constexpr double kMapRingStep = 3;
inline constexpr double kMapRingWidth = 2;

// A system's name starts right of its outermost ring and a little below its centre.
inline constexpr double MapNameOffset(std::size_t rings) { return kMapRingRadius + kMapRingStep * double(rings) + 2; }
inline constexpr double kMapNameDown = 4;

struct MapPoint {
  double x = 0, y = 0;
  bool operator==(const MapPoint&) const = default;
};

struct MapSystem {
  MapPoint at;
  GameText name;
  bool star = true;                  // kind 'S'; other kinds are drawn as diamonds
  bool explored = true;              // by the scene's player; always without one
  std::vector<std::uint32_t> rings;  // the owners' colours, innermost first
  std::uint32_t Colour() const;      // the dot's colour, dimmed when unexplored
};

struct MapLane {
  LaneRef lane;  // the list that holds it and its place there
  int from = -1, to = -1;
  bool wormhole = false;
};

struct MapScene {
  std::vector<MapSystem> systems;  // one per system, in galaxy order: index = system number
  std::vector<MapLane> lanes;      // starlanes and wormholes between two systems; 'O' lanes are not shown
  // The smallest rectangle holding every system; nothing without systems.
  struct Bounds {
    MapPoint min, max;
  };
  std::optional<Bounds> Extent() const;
};

// The scale at which an extent fills a canvas of width x height pixels, the longer way; a single
// system or a line of them still gets a scale (1 where nothing finite fits).
double FitScale(const MapScene::Bounds& extent, double width, double height);

// The colour of the player with a player number: the colour of the first slot carrying it,
// from the shared player colour table; kMapUnknownOwner when no slot carries it.
std::uint32_t OwnerColour(const std::vector<PlayerSlot>& slots, std::uint8_t playerNumber);

// The distinct owners (player numbers) of the regions of a system's planets, in the order the
// planets and regions come. A planet that does not walk adds nothing.
std::vector<std::uint8_t> ReadSystemOwners(const GalaxyState& galaxy, int system);

// owners(s): the owners of system s (ReadSystemOwners, or a cache of it). player: whose
// explored state dims the systems; none: nothing is dimmed.
using OwnersOf = std::function<std::vector<std::uint8_t>(int system)>;
MapScene BuildMapScene(const GalaxyState& galaxy, const std::vector<PlayerSlot>& slots,
                       std::optional<std::uint8_t> player, const OwnersOf& owners);

struct MapHit {
  enum class Kind { None, System, Lane };
  Kind kind = Kind::None;
  int system = -1;       // Kind::System
  std::size_t lane = 0;  // Kind::Lane: its index in the scene's lanes
};
// What lies under a point: the system whose centre is nearest within systemRadius, else the
// lane nearest within laneDistance of its line, else nothing. Distances in map units (the
// view divides its pixels by its scale).
MapHit HitTest(const MapScene& scene, MapPoint point, double systemRadius, double laneDistance);

}  // namespace q3
