#pragma once
// The galaxy map as an SVG picture: the scene fitted into a canvas, lanes under owner rings
// under systems, names (when asked for) on top. Plain text out, no Qt.
#include <string>
#include <string_view>

#include "galaxy/map_scene.h"

namespace q3 {

struct MapSvgOptions {
  bool names = false;
  double size = 800;  // the canvas's longer side, in pixels, before the margins
};

// A whole SVG document, UTF-8. Groups "lanes" (one line per lane, wormholes dashed), "owners"
// (one ring per owner of a system), "systems" (one circle per system of kind 'S', a diamond
// for every other kind) and, with names, "names".
std::string MapSvg(const MapScene& scene, const MapSvgOptions& options = {});

// What Save Map Image writes to a path: an SVG picture of the whole galaxy with names for a
// name ending in ".svg" (in any case), else a PNG of the map as it shows.
enum class MapImageFormat { Png, Svg };
MapImageFormat MapImageFormatFor(std::string_view path);

}  // namespace q3
