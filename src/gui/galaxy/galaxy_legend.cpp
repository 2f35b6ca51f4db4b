#include "gui/galaxy/galaxy_legend.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <functional>

#include "galaxy/galaxy_editor.h"
#include "galaxy/map_scene.h"
#include "gui/galaxy/galaxy_map.h"
#include "gui/widgets/game_text_qt.h"

namespace q3 {

namespace {

// The key draws with the map's own colours and sizes, so it shows what the map paints.
constexpr int kSwatch = 14;

QPixmap Swatch(const std::function<void(QPainter&)>& draw) {
  QPixmap pixmap(kSwatch * 2, kSwatch);
  pixmap.fill(MapColour(kMapBackground));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  draw(p);
  return pixmap;
}

// A colour too dark for the background is drawn over a wider stroke of the outline colour.
QPen OutlinePen(std::uint32_t colour, double width) {
  return NeedsOutline(colour) ? QPen(MapColour(kMapOutline), width + 3) : QPen(Qt::NoPen);
}

QPixmap Ring(std::uint32_t colour) {
  return Swatch([colour](QPainter& p) {
    const QPointF centre(kSwatch, kSwatch / 2.0);
    for (const QPen& pen : {OutlinePen(colour, kMapRingWidth), QPen(MapColour(colour), kMapRingWidth)}) {
      p.setPen(pen);
      p.drawEllipse(centre, kMapRingRadius, kMapRingRadius);
    }
  });
}

QPixmap Line(std::uint32_t colour, Qt::PenStyle style) {
  return Swatch([colour, style](QPainter& p) {
    // On the middle of a pixel row, so that the 1-pixel line covers it whole.
    const double y = kSwatch / 2.0 + 0.5;
    for (QPen pen : {OutlinePen(colour, 1), QPen(MapColour(colour), 1)}) {
      pen.setStyle(pen.style() == Qt::NoPen ? Qt::NoPen : style);
      p.setPen(pen);
      p.drawLine(QPointF(2, y), QPointF(kSwatch * 2 - 2, y));
    }
  });
}

QPixmap Dot(std::uint32_t colour) {
  return Swatch([colour](QPainter& p) {
    p.setPen(OutlinePen(colour, -1.5));  // 1.5 pixels around the dot
    p.setBrush(MapColour(colour));
    p.drawEllipse(QPointF(kSwatch, kSwatch / 2.0), kMapDotRadius, kMapDotRadius);
  });
}

}  // namespace

GalaxyMapLegend::GalaxyMapLegend(const GalaxyEditor& editor, QWidget* parent) : QWidget(parent) {
  setObjectName("mapLegend");
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  constexpr int kColumns = 3;
  int entry = 0;
  auto add = [&](const QPixmap& swatch, const QString& text) {
    auto* picture = new QLabel(this);
    picture->setPixmap(swatch);
    auto* label = new QLabel(text, this);
    label->setObjectName("legendEntry");
    picture->setAccessibleName(text);
    const int row = entry / kColumns, column = 2 * (entry % kColumns);
    grid->addWidget(picture, row, column);
    grid->addWidget(label, row, column + 1);
    ++entry;
  };
  add(Line(kMapStarlane, Qt::SolidLine), "Starlane");
  add(Line(kMapWormhole, Qt::DashLine), "Wormhole");
  add(Dot(Dimmed(kMapStar)), "Unexplored");
  // The rings: a player's colour around the systems where the player owns planets.
  const auto names = editor.PlayerEntries();
  const auto& slots = editor.Slots();
  for (std::size_t i = 0; i < names.size() && i < slots.size(); ++i) {
    add(Ring(OwnerColour(slots, slots[i].id)), GameTextToQString(names[i]));
  }
  grid->setColumnStretch(2 * kColumns - 1, 1);
}

}  // namespace q3
