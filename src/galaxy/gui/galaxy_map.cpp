/*
 * Draws the galaxy as a 2-D map read from a GalaxyEditor and turns mouse input into panning,
 * zooming, hover tooltips and systemClicked. World coordinates map to the screen through centre_
 * and scale_. Fit sets both so that every system shows and records fitScale_, against which the
 * zoom limits and the name threshold are measured. One system can be drawn at a preview position
 * instead of its stored one. Rings and dots are cached as small images keyed by colour, size and
 * pixel ratio.
 */
#include "galaxy/gui/galaxy_map.h"
#include "platform/gui/game_text_qt.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "galaxy/galaxy_editor.h"
#include "galaxy/map_scene.h"
#include "gamedata/player_colours.h"

namespace q3 {

namespace {

constexpr double kPickRadius = 8;   // pixels around a dot that still pick it
constexpr double kNamesZoom = 1.8;  // names show from this much closer than "fit"
constexpr double kDotRadius = 3.2;

// Converts the owner's packed colour from the slots table into a QColor.
QColor PlayerColour(const GalaxyEditor& editor, std::uint8_t playerNumber) {
  const std::uint32_t c = OwnerColour(editor.Slots(), playerNumber);
  return QColor(Red(c), Green(c), Blue(c));
}

}  // namespace

GalaxyMapView::GalaxyMapView(const GalaxyEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName("galaxyMap");
  setMouseTracking(true);
  setMinimumSize(260, 260);
  setToolTip({});
}

// The preview system is placed at its preview position, so Fit, picking and painting all use the
// typed coordinates.
QPointF GalaxyMapView::WorldPos(int system) const {
  if (system == previewSystem_) return previewPos_;
  const auto& s = editor_.System(system);
  return {s.x, s.y};
}

// ToScreen and ToWorld are inverses. With centre (100,50), scale 2 and a 400x300 widget whose
// centre is (199,149), world point (110,50) lands at (219,149).
QPointF GalaxyMapView::ToScreen(QPointF world) const { return (world - centre_) * scale_ + rect().center(); }
QPointF GalaxyMapView::ToWorld(QPointF screen) const { return (screen - rect().center()) / scale_ + centre_; }
QPointF GalaxyMapView::ScreenPos(int system) const { return ToScreen(WorldPos(system)); }

// Centres on the bounding box and scales it to fit with 20 pixels on each side. Example: systems
// spanning 0..100 in x and 0..50 in y in a 440x240 widget give min(400/100, 200/50) = 4.
void GalaxyMapView::Fit() {
  const int n = editor_.SystemCount();
  fitted_ = true;
  if (n == 0) {
    centre_ = {};
    scale_ = fitScale_ = 1;
    update();
    return;
  }
  double minX = WorldPos(0).x(), maxX = minX, minY = WorldPos(0).y(), maxY = minY;
  for (int s = 1; s < n; ++s) {
    const QPointF p = WorldPos(s);
    minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
  }
  centre_ = {(minX + maxX) / 2, (minY + maxY) / 2};
  // A margin for the rings and names; a single system or a line of them still gets a scale.
  const double w = std::max(maxX - minX, 1e-6), h = std::max(maxY - minY, 1e-6);
  scale_ = std::min((width() - 40) / w, (height() - 40) / h);
  // A widget under 40 pixels gives a negative scale and a near-zero box a huge one; both fall back
  // to 1.
  if (!std::isfinite(scale_) || scale_ <= 0 || scale_ > 1e6) scale_ = 1;
  fitScale_ = scale_;
  update();
}

void GalaxyMapView::SetSelected(int system) {
  selected_ = system;
  update();
}

void GalaxyMapView::SetPreview(int system, std::optional<QPointF> position) {
  previewSystem_ = position ? system : -1;
  if (position) previewPos_ = *position;
  update();
}

// Returns the nearest system within kPickRadius screen pixels, or -1. On an equal distance the
// later system wins, because of <=.
int GalaxyMapView::SystemAt(QPointF point) const {
  int best = -1;
  double bestDistance = kPickRadius;
  for (int s = 0; s < editor_.SystemCount(); ++s) {
    const QPointF d = ScreenPos(s) - point;
    const double distance = std::hypot(d.x(), d.y());
    if (distance <= bestDistance) best = s, bestDistance = distance;
  }
  return best;
}

// The key rounds radius, pen width and pixel ratio to 1/64, so tiny float differences reuse one
// image. The image is 2*half logical pixels per side, with the circle at its centre.
const QImage& GalaxyMapView::Sprite(QColor colour, double radius, double penWidth, qreal dpr) {
  // A ring is a circle's outline of penWidth; a dot (penWidth 0) a disc of the radius.
  const SpriteKey key{colour.rgba(), int(std::lround(radius * 64)), int(std::lround(penWidth * 64)),
                      int(std::lround(dpr * 64))};
  if (const auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  const int half = SpriteHalf(radius, penWidth);
  QImage image(int(std::ceil(2 * half * dpr)), int(std::ceil(2 * half * dpr)), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  if (penWidth > 0) {
    p.setPen(QPen(colour, penWidth));
    p.setBrush(Qt::NoBrush);
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
  }
  p.drawEllipse(QPointF(half, half), radius, radius);
  p.end();
  return sprites_.emplace(key, std::move(image)).first->second;
}

// For ring 6 with pen 2, ceil(6 + 1 + 1) = 8, so the image is 16 pixels across and the blit
// offsets it by 8.
int GalaxyMapView::SpriteHalf(double radius, double penWidth) { return int(std::ceil(radius + penWidth / 2 + 1)); }

// Paints in layers: the background, the lane paths, then for each system its owner rings, the
// selection ring, the dot and the name. Only lane types 'L' and 'H' are drawn, 'H' dashed; lanes
// with an end out of range are skipped.
void GalaxyMapView::paintEvent(QPaintEvent*) {
  if (!fitted_) Fit();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(8, 10, 24));
  const int n = editor_.SystemCount();
  auto valid = [n](int s) { return s >= 0 && s < n; };
  const qreal dpr = devicePixelRatioF();

  // Lanes first, so the dots lie on top; each kind stroked as one path.
  QPainterPath starlanes, wormholes;
  for (int s = 0; s < n; ++s) {
    for (const auto& lane : editor_.System(s).lanes) {
      if ((lane.type != 'L' && lane.type != 'H') || !valid(lane.from) || !valid(lane.to)) continue;
      QPainterPath& path = lane.type == 'H' ? wormholes : starlanes;
      path.moveTo(ScreenPos(lane.from));
      path.lineTo(ScreenPos(lane.to));
    }
  }
  p.strokePath(starlanes, QPen(QColor(90, 120, 170), 1));
  p.strokePath(wormholes, QPen(QColor(190, 110, 230), 1, Qt::DashLine));

  // Rings and dots are copied from small images drawn once: stroking a circle costs many
  // times more than copying its pixels. They land on whole pixels, rings and dot alike.
  auto blit = [&](QPointF at, QColor colour, double radius, double penWidth) {
    const int half = SpriteHalf(radius, penWidth);
    p.drawImage(QPoint(int(std::lround(at.x())) - half, int(std::lround(at.y())) - half),
                Sprite(colour, radius, penWidth, dpr));
  };
  // Each owner number's colour is looked up at most once per paint.
  std::array<std::optional<QColor>, 256> ownerColours;
  const bool names = scale_ >= fitScale_ * kNamesZoom;
  const std::uint8_t player = editor_.PlayerNumber();
  for (int s = 0; s < n; ++s) {
    const auto& system = editor_.System(s);
    const QPointF at = ScreenPos(s);
    // Systems more than 20 pixels outside the widget are skipped, names included.
    if (!rect().adjusted(-20, -20, 20, 20).contains(at.toPoint())) continue;
    const bool explored = system.Explored(player) < kNotExplored;
    double ring = 6;
    // Each owner adds a ring 3 pixels wider than the last, starting at 6. The selection ring and
    // the name sit outside the last ring.
    for (std::uint8_t owner : editor_.SystemOwners(s)) {
      auto& colour = ownerColours[owner];
      if (!colour) colour = PlayerColour(editor_, owner);
      blit(at, *colour, ring, 2);
      ring += 3;
    }
    if (s == selected_) {
      p.setPen(QPen(QColor(255, 230, 90), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(at, ring + 2, ring + 2);
    }
    // Kind 'S' gets the star colour and any other kind purple; an unexplored system's dot is
    // darkened to a third.
    const QColor dot = system.kind != 'S' ? QColor(130, 90, 160) : QColor(255, 250, 220);
    blit(at, explored ? dot : dot.darker(300), kDotRadius, 0);
    if (names || s == hovered_ || s == selected_) {
      p.setPen(explored ? QColor(220, 225, 240) : QColor(120, 125, 140));
      p.drawText(at + QPointF(ring + 2, 4), GameTextToQString(system.name));
    }
  }
}

void GalaxyMapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Until the user zooms, the map keeps showing everything.
  if (!fitted_ || scale_ == fitScale_) Fit();
}

// Keeps the world point under the cursor fixed while scaling, clamped between an eighth of and 200
// times the fit scale.
void GalaxyMapView::ZoomAbout(QPointF screen, double factor) {
  const QPointF world = ToWorld(screen);
  scale_ = std::clamp(scale_ * factor, fitScale_ / 8, fitScale_ * 200);
  centre_ = world - (screen - rect().center()) / scale_;
  update();
}

void GalaxyMapView::wheelEvent(QWheelEvent* event) {
  const double steps = event->angleDelta().y() / 120.0;
  // One wheel notch of 120 units zooms by 1.25; two notches zoom by 1.5625.
  if (steps != 0) ZoomAbout(event->position(), std::pow(1.25, steps));
  event->accept();
}

// A press only records positions; the moves that follow decide between a click and a pan.
void GalaxyMapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressAt_ = event->position();
  lastDrag_ = event->position();
  dragged_ = false;
}

void GalaxyMapView::mouseMoveEvent(QMouseEvent* event) {
  if (pressAt_ && (event->buttons() & Qt::LeftButton)) {
    const QPointF moved = event->position() - *pressAt_;
    // A move more than 3 pixels from the press starts a pan, which then follows every move, even
    // one that comes back within 3 pixels.
    if (dragged_ || std::hypot(moved.x(), moved.y()) > 3) {
      dragged_ = true;
      centre_ -= (event->position() - lastDrag_) / scale_;
      lastDrag_ = event->position();
      update();
    }
    return;
  }
  const int over = SystemAt(event->position());
  if (over != hovered_) {
    hovered_ = over;
    setToolTip(over >= 0 ? GameTextToQString(editor_.System(over).name) : QString());
    update();
  }
}

void GalaxyMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !pressAt_) return;
  pressAt_.reset();
  // A pan ends without a click.
  if (dragged_) return;
  const int s = SystemAt(event->position());
  if (s >= 0) Q_EMIT systemClicked(s);
}

void GalaxyMapView::leaveEvent(QEvent*) {
  if (hovered_ < 0) return;
  hovered_ = -1;
  update();
}

}  // namespace q3
