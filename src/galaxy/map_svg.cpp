/*
 * Writes a MapScene as an SVG document by building a string. MapSvg fits the scene's extent to
 * options.size and offsets it by a margin, which is wider on the right when names are drawn. It
 * writes the groups in painting order: lanes, owner rings, system markers, then names. Num, Hex
 * and XmlText format the numbers, colours and names. MapImageFormatFor picks SVG or PNG from a
 * path's extension.
 */
#include "galaxy/map_svg.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "gamedata/game_text.h"

namespace q3 {

namespace {

constexpr double kMargin = 24;
constexpr double kNamesMargin = 120;  // room on the right for the names of the outermost systems

// Numbers with a decimal point whatever the locale.
std::string Num(double v) {
  char buf[32];
  // Rounds to hundredths before formatting; to_chars ignores the locale, so 1234.5678 gives
  // "1234.57" with a point.
  const auto r = std::to_chars(buf, buf + sizeof buf, std::round(v * 100) / 100, std::chars_format::general, 10);
  return std::string(buf, r.ptr);
}

std::string Hex(std::uint32_t colour) {
  // Each channel becomes two lowercase hex digits, high nibble first, so (255, 0, 16) gives
  // "#ff0010".
  static const char digits[] = "0123456789abcdef";
  std::string s = "#";
  for (std::uint8_t c : {Red(colour), Green(colour), Blue(colour)}) {
    s += digits[c >> 4];
    s += digits[c & 15];
  }
  return s;
}

// A game text as XML character data: UTF-8, markup characters escaped, and the control
// characters XML cannot carry shown as U+FFFD. So is CR, which a reader would turn into LF.
std::string XmlText(const GameText& gameText) {
  std::string out;
  for (char c : GameTextToUtf8(gameText)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // Bytes from 0x80 up pass through unchanged, since they are parts of UTF-8 sequences.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
          out += "\xEF\xBF\xBD";
        else
          out += c;
    }
  }
  return out;
}

}  // namespace

std::string MapSvg(const MapScene& scene, const MapSvgOptions& options) {
  // The map's own fit into a square canvas: the longer extent fills it.
  const auto extent = scene.Extent().value_or(MapScene::Bounds{});
  const double scale = FitScale(extent, options.size, options.size);
  const double right = options.names ? kNamesMargin : kMargin;
  // The scaled extent plus the left and right margins, rounded up. Example: an extent of 100 x 50
  // at size 800 has scale 8, giving width 848 (944 with names) and height 448.
  const double width = std::ceil((extent.max.x - extent.min.x) * scale + kMargin + right);
  const double height = std::ceil((extent.max.y - extent.min.y) * scale + 2 * kMargin);
  // Maps galaxy coordinates to canvas pixels, keeping y pointing the way it is stored.
  auto X = [&](double x) { return Num((x - extent.min.x) * scale + kMargin); };
  auto Y = [&](double y) { return Num((y - extent.min.y) * scale + kMargin); };

  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" + Num(height) +
         "\" viewBox=\"0 0 " + Num(width) + ' ' + Num(height) + "\">\n";
  out += "<rect width=\"100%\" height=\"100%\" fill=\"" + Hex(kMapBackground) + "\"/>\n";

  out += "<g id=\"lanes\" stroke-width=\"1\">\n";
  for (const auto& l : scene.lanes) {
    const auto& a = scene.systems[std::size_t(l.from)].at;
    const auto& b = scene.systems[std::size_t(l.to)].at;
    out += "<line x1=\"" + X(a.x) + "\" y1=\"" + Y(a.y) + "\" x2=\"" + X(b.x) + "\" y2=\"" + Y(b.y) + "\" stroke=\"" +
           Hex(l.wormhole ? kMapWormhole : kMapStarlane) + (l.wormhole ? "\" stroke-dasharray=\"4 3\"/>\n" : "\"/>\n");
  }
  // SVG paints in document order, so lanes end up beneath the rings and the rings beneath the
  // markers.
  out += "</g>\n<g id=\"owners\" fill=\"none\" stroke-width=\"" + Num(kMapRingWidth) + "\">\n";
  for (const auto& s : scene.systems) {
    // Rings grow outward by kMapRingStep: three owners give radii 6, 9 and 12.
    double ring = kMapRingRadius;
    for (std::uint32_t colour : s.rings) {
      out += "<circle cx=\"" + X(s.at.x) + "\" cy=\"" + Y(s.at.y) + "\" r=\"" + Num(ring) + "\" stroke=\"" +
             Hex(colour) + "\"/>\n";
      ring += kMapRingStep;
    }
  }
  out += "</g>\n<g id=\"systems\">\n";
  for (const auto& s : scene.systems) {
    // The same mapping as X and Y, kept as numbers so the diamond's corners can be offset from it.
    const double cx = (s.at.x - extent.min.x) * scale + kMargin, cy = (s.at.y - extent.min.y) * scale + kMargin;
    if (s.star) {
      out += "<circle cx=\"" + Num(cx) + "\" cy=\"" + Num(cy) + "\" r=\"" + Num(kMapDotRadius) + "\" fill=\"" +
             Hex(s.Colour()) + "\"/>\n";
    } else {
      // The diamond's top, right, bottom and left corners lie one pixel beyond the dot radius.
      const double r = kMapDotRadius + 1;
      out += "<polygon points=\"" + Num(cx) + ',' + Num(cy - r) + ' ' + Num(cx + r) + ',' + Num(cy) + ' ' + Num(cx) +
             ',' + Num(cy + r) + ' ' + Num(cx - r) + ',' + Num(cy) + "\" fill=\"" + Hex(s.Colour()) + "\"/>\n";
    }
  }
  out += "</g>\n";
  if (options.names) {
    out += "<g id=\"names\" font-family=\"sans-serif\" font-size=\"11\">\n";
    for (const auto& s : scene.systems) {
      // A name starts right of the outermost ring at 6 + 3 × rings + 2 pixels: 8 with no ring, 14
      // with two.
      out += "<text x=\"" + Num((s.at.x - extent.min.x) * scale + kMargin + MapNameOffset(s.rings.size())) + "\" y=\"" +
             Num((s.at.y - extent.min.y) * scale + kMargin + kMapNameDown) + "\" fill=\"" +
             Hex(s.explored ? kMapName : kMapDimmedName) + "\">" + XmlText(s.name) + "</text>\n";
    }
    out += "</g>\n";
  }
  out += "</svg>\n";
  return out;
}

MapImageFormat MapImageFormatFor(std::string_view path) {
  constexpr std::string_view svg = ".svg";
  // A path shorter than the extension is PNG.
  if (path.size() < svg.size()) return MapImageFormat::Png;
  const std::string_view end = path.substr(path.size() - svg.size());
  // Each path character is lowercased and compared with the already lowercase ".svg", so "MAP.SVG"
  // matches.
  const bool isSvg = std::equal(end.begin(), end.end(), svg.begin(),
                                [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return isSvg ? MapImageFormat::Svg : MapImageFormat::Png;
}

}  // namespace q3
