/*
 * Paints the editor's map scene and turns mouse and key input into signals. Every paint, hit test
 * and screen position asks the editor for a fresh scene through Scene(), which draws the previewed
 * system at its typed place. centre_ and scale_ map between world and widget coordinates.
 * fitScale_ is the scale that shows the whole extent, and the zoom limits, when names show and
 * refitting on resize are all measured against it. A left press picks a pan, move or lane drag,
 * which only counts once the pointer passes kDragStart; release finishes that drag, or for a plain
 * click emits systemClicked.
 */
#include "gui/galaxy/galaxy_map.h"
#include "gui/widgets/game_text_qt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "galaxy/galaxy_editor.h"

namespace q3 {

namespace {

// These are screen pixels; HitAt divides them by scale_, so the pick area stays the same size on
// screen at any zoom.
constexpr double kPickRadius = 8;   // pixels around a dot that still pick it
constexpr double kLanePick = 4;     // pixels beside a lane that still pick it
constexpr double kDragStart = 3;    // pixels the pointer moves before a press becomes a drag
// For example, with a fit scale of 0.5, names show from scale 0.9 upward.
constexpr double kNamesZoom = 1.8;  // names show from this much closer than "fit"

}  // namespace

// Only red, green and blue are unpacked, so every map colour is fully opaque.
QColor MapColour(std::uint32_t packed) { return QColor(Red(packed), Green(packed), Blue(packed)); }

GalaxyMapView::GalaxyMapView(const GalaxyEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
  setObjectName("galaxyMap");
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);  // Escape during a drag comes here, not to the dialog
  setMinimumSize(260, 260);
  setToolTip({});
}

MapScene GalaxyMapView::Scene() const {
  // The preview only applies while the previewed system is still the editor's current one; once
  // another system is current, the stored position shows again.
  const bool preview = previewSystem_ >= 0 && previewSystem_ == editor_.Current();
  return editor_.Scene(preview ? std::optional<MapPoint>(MapPoint{previewPos_.x(), previewPos_.y()}) : std::nullopt);
}

// The world point centre_ lands on the widget's middle. With centre_ (10,0) and scale 2, world
// (15,0) lands 10 pixels right of the middle; ToWorld undoes this.
QPointF GalaxyMapView::ToScreen(QPointF world) const { return (world - centre_) * scale_ + rect().center(); }
QPointF GalaxyMapView::ToWorld(QPointF screen) const { return (screen - rect().center()) / scale_ + centre_; }
QPointF GalaxyMapView::ScreenPos(int system) const {
  // at() throws std::out_of_range for a system number outside the scene.
  const auto at = Scene().systems.at(std::size_t(system)).at;
  return ToScreen({at.x, at.y});
}

void GalaxyMapView::Fit() {
  // This is set first so that paintEvent does not fit again, even when the galaxy has no extent.
  fitted_ = true;
  const auto extent = Scene().Extent();
  if (!extent) {
    centre_ = {};
    scale_ = fitScale_ = 1;
    update();
    return;
  }
  centre_ = {(extent->min.x + extent->max.x) / 2, (extent->min.y + extent->max.y) / 2};
  // A margin for the rings and names.
  scale_ = FitScale(*extent, width() - 40, height() - 40);
  // An outsized fit scale is replaced by 1. fitScale_ takes the replaced value, so the zoom limits
  // and refits stay relative to what is shown.
  if (scale_ > 1e6) scale_ = 1;
  fitScale_ = scale_;
  update();
}

void GalaxyMapView::SetSelected(int system) {
  selected_ = system;
  update();
}

void GalaxyMapView::SetPreview(int system, std::optional<QPointF> position) {
  // Passing no position turns the preview off; previewPos_ keeps its old value but goes unused.
  previewSystem_ = position ? system : -1;
  if (position) previewPos_ = *position;
  update();
}

MapHit GalaxyMapView::HitAt(QPointF point) const {
  const QPointF world = ToWorld(point);
  // The pick radii are turned into world units: at scale 4, the 8-pixel dot radius is 2 world
  // units.
  return HitTest(Scene(), {world.x(), world.y()}, kPickRadius / scale_, kLanePick / scale_);
}

int GalaxyMapView::SystemAt(QPointF point) const {
  const MapHit hit = HitAt(point);
  return hit.kind == MapHit::Kind::System ? hit.system : -1;
}

const QImage& GalaxyMapView::Sprite(QColor colour, double radius, double penWidth, qreal dpr) {
  // A ring is a circle's outline of penWidth; a dot (penWidth 0) a disc of the radius.
  const SpriteKey key{colour.rgba(), int(std::lround(radius * 64)), int(std::lround(penWidth * 64)),
                      int(std::lround(dpr * 64))};
  // The key rounds radius, pen width and pixel ratio to 1/64 steps, so nearly equal doubles share
  // one image; the cache only grows.
  if (const auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  const int half = SpriteHalf(radius, penWidth);
  // Side is 2*half logical pixels times dpr physical ones: a dot of radius 3 has half 4, so 8x8
  // logical and 16x16 at dpr 2.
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
  // std::map keeps references valid across later inserts, so the returned image outlives further
  // Sprite calls.
  return sprites_.emplace(key, std::move(image)).first->second;
}

// One spare pixel beyond the stroke leaves room for antialiasing; radius 5 with pen 2 gives
// ceil(7) = 7.
int GalaxyMapView::SpriteHalf(double radius, double penWidth) { return int(std::ceil(radius + penWidth / 2 + 1)); }

void GalaxyMapView::paintEvent(QPaintEvent*) {
  if (!fitted_) Fit();
  const MapScene scene = Scene();
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), MapColour(kMapBackground));
  const qreal dpr = devicePixelRatioF();
  // This uses the one scene copy of this paint; ScreenPos would rebuild the scene for every call.
  auto at = [&](int s) {
    const auto& a = scene.systems[std::size_t(s)].at;
    return ToScreen({a.x, a.y});
  };

  // Lanes first, so the dots lie on top; each kind stroked as one path.
  QPainterPath starlanes, wormholes;
  for (const auto& lane : scene.lanes) {
    QPainterPath& path = lane.wormhole ? wormholes : starlanes;
    path.moveTo(at(lane.from));
    path.lineTo(at(lane.to));
  }
  p.strokePath(starlanes, QPen(MapColour(kMapStarlane), 1));
  p.strokePath(wormholes, QPen(MapColour(kMapWormhole), 1, Qt::DashLine));
  // The rubber band shows only after the drag threshold; Escape sets drag_ to None, which removes
  // it.
  if (drag_ == Drag::Lane && dragged_ && dragSystem_ >= 0) {
    p.setPen(QPen(MapColour(kMapCurrent), 1, Qt::DashLine));
    p.drawLine(at(dragSystem_), laneEnd_);
  }

  // Rings and dots are copied from small images drawn once: stroking a circle costs many
  // times more than copying its pixels. They land on whole pixels, rings and dot alike.
  auto blit = [&](QPointF where, QColor colour, double radius, double penWidth) {
    const int half = SpriteHalf(radius, penWidth);
    // Rounding the centre before subtracting half puts the sprite's centre on a whole pixel.
    p.drawImage(QPoint(int(std::lround(where.x())) - half, int(std::lround(where.y())) - half),
                Sprite(colour, radius, penWidth, dpr));
  };
  const bool names = scale_ >= fitScale_ * kNamesZoom;
  const double diamond = kMapDotRadius + 1;
  for (int s = 0; s < int(scene.systems.size()); ++s) {
    const auto& system = scene.systems[std::size_t(s)];
    const QPointF where = at(s);
    // A 20-pixel margin lets systems just outside the edge still draw the parts of their rings and
    // names that reach into view.
    if (!rect().adjusted(-20, -20, 20, 20).contains(where.toPoint())) continue;
    double ring = kMapRingRadius;
    for (std::uint32_t owner : system.rings) {
      blit(where, MapColour(owner), ring, kMapRingWidth);
      // Each owner's ring steps outward; the selection circle and the name offset are placed from
      // the outermost one.
      ring += kMapRingStep;
    }
    if (s == selected_) {
      p.setPen(QPen(MapColour(kMapCurrent), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(where, ring + 2, ring + 2);
    }
    if (system.star) {
      blit(where, MapColour(system.Colour()), kMapDotRadius, 0);
    } else {
      const QPointF corners[] = {where + QPointF(0, -diamond), where + QPointF(diamond, 0), where + QPointF(0, diamond),
                                 where + QPointF(-diamond, 0)};
      p.setPen(Qt::NoPen);
      p.setBrush(MapColour(system.Colour()));
      p.drawPolygon(corners, 4);
    }
    if (names || s == hovered_ || s == selected_) {
      p.setPen(MapColour(system.explored ? kMapName : kMapDimmedName));
      p.drawText(where + QPointF(MapNameOffset(system.rings.size()), kMapNameDown), GameTextToQString(system.name));
    }
  }
}

QImage GalaxyMapView::Picture() {
  // Hover is cleared while render() repaints into the image, so the hover name is left out; it is
  // restored afterwards.
  const int hovered = std::exchange(hovered_, -1);
  QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatioF());
  render(&image);
  hovered_ = hovered;
  return image;
}

void GalaxyMapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Until the user zooms, the map keeps showing everything.
  if (!fitted_ || scale_ == fitScale_) Fit();
}

void GalaxyMapView::ZoomAbout(QPointF screen, double factor) {
  const QPointF world = ToWorld(screen);
  // Zoom stays between an eighth of and 200 times the fit scale.
  scale_ = std::clamp(scale_ * factor, fitScale_ / 8, fitScale_ * 200);
  // The world point under the cursor stays under the cursor: this centre solves ToScreen(world) ==
  // screen.
  centre_ = world - (screen - rect().center()) / scale_;
  update();
}

void GalaxyMapView::wheelEvent(QWheelEvent* event) {
  // 120 units is one wheel notch: one notch up zooms by 1.25, one notch down by 0.8, and smaller
  // high-resolution steps give fractional powers.
  const double steps = event->angleDelta().y() / 120.0;
  if (steps != 0) ZoomAbout(event->position(), std::pow(1.25, steps));
  event->accept();
}

void GalaxyMapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressAt_ = event->position();
  lastDrag_ = event->position();
  dragged_ = false;
  dragSystem_ = SystemAt(event->position());
  drag_ = Drag::Pan;
  // Shift on a system starts a lane even in move mode; a press anywhere else, or on a system with
  // move mode off, pans.
  if (dragSystem_ >= 0 && (event->modifiers() & Qt::ShiftModifier)) {
    drag_ = Drag::Lane;
    laneEnd_ = event->position();
    Q_EMIT systemClicked(dragSystem_);  // the lane starts from the current system, as the Lanes' Add
  } else if (dragSystem_ >= 0 && moveMode_) {
    drag_ = Drag::Move;
    // grab_ keeps the offset between the press and the dot, so the system does not jump to the
    // pointer.
    grab_ = ScreenPos(dragSystem_) - event->position();
  }
}

void GalaxyMapView::mouseMoveEvent(QMouseEvent* event) {
  if (pressAt_ && drag_ != Drag::None && (event->buttons() & Qt::LeftButton)) {
    const QPointF moved = event->position() - *pressAt_;
    // Within 3 pixels of the press nothing happens, so a slightly shaky click is still a click.
    if (!dragged_ && std::hypot(moved.x(), moved.y()) <= kDragStart) return;
    const bool starting = !dragged_;
    dragged_ = true;
    switch (drag_) {
      case Drag::Pan:
        // lastDrag_ is still the press point on the first step, so the pan catches up the distance
        // moved inside the threshold.
        centre_ -= (event->position() - lastDrag_) / scale_;
        lastDrag_ = event->position();
        update();
        break;
      case Drag::Move:
        // moveStarted comes once, on the first step past the threshold, so a click in move mode
        // emits no move signals.
        if (starting) Q_EMIT moveStarted(dragSystem_);
        Q_EMIT moveDragged(ToWorld(event->position() + grab_));
        break;
      case Drag::Lane:
        laneEnd_ = event->position();
        update();
        break;
      case Drag::None:
        break;
    }
    return;
  }
  // Hover tracking only runs when no drag is under way.
  const int over = SystemAt(event->position());
  if (over != hovered_) {
    hovered_ = over;
    setToolTip(over >= 0 ? GameTextToQString(editor_.System(over).name) : QString());
    update();
  }
}

void GalaxyMapView::mouseReleaseEvent(QMouseEvent* event) {
  // A release without a press seen by this widget is ignored.
  if (event->button() != Qt::LeftButton || !pressAt_) return;
  pressAt_.reset();
  const Drag drag = std::exchange(drag_, Drag::None);
  if (drag == Drag::Lane) {
    update();
    const int to = SystemAt(event->position());
    // A lane drag that never passed the threshold, or that ends off a system or on the start, does
    // nothing, not even a click.
    if (dragged_ && to >= 0 && to != dragSystem_) Q_EMIT laneDragged(dragSystem_, to);
    return;
  }
  if (dragged_) {
    if (drag == Drag::Move) Q_EMIT moveFinished();
    return;
  }
  // Escape ended the drag (drag None), or it never was one: a click picks.
  if (drag == Drag::None) return;
  // The click picks what lies under the release point, which may be up to 3 pixels from the press.
  const int s = SystemAt(event->position());
  if (s >= 0) Q_EMIT systemClicked(s);
}

void GalaxyMapView::keyPressEvent(QKeyEvent* event) {
  // Other keys, and Escape while idle or panning, are left to QWidget's handling, which passes
  // them on to the parent.
  if (event->key() != Qt::Key_Escape || drag_ == Drag::None || drag_ == Drag::Pan) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Escape ends a move or lane drag here; the rest of it until the button is let go does nothing.
  if (drag_ == Drag::Move && dragged_) Q_EMIT moveCancelled();
  drag_ = Drag::None;
  dragged_ = false;
  update();
  event->accept();
}

void GalaxyMapView::leaveEvent(QEvent*) {
  // Leaving the widget drops the hover name from the next paint.
  if (hovered_ < 0) return;
  hovered_ = -1;
  update();
}

}  // namespace q3
