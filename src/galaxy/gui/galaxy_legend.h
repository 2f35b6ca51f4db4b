#pragma once
// The key to the galaxy map, shown beside it: each player's ring colour with the player's name,
// and how starlanes, wormholes, explored and unexplored systems look. Plain labels with
// colour swatches, so a screen reader reads it like any other text.
#include <QColor>
#include <QWidget>

namespace q3 {

class GalaxyEditor;

// The map's colours, which the key shows.
struct MapPalette {
  static inline const QColor starlane{90, 120, 170};
  static inline const QColor wormhole{190, 110, 230};
  static inline const QColor star{255, 250, 220};
  static inline const QColor background{8, 10, 24};
};

class GalaxyMapLegend : public QWidget {
  Q_OBJECT
 public:
  explicit GalaxyMapLegend(const GalaxyEditor& editor, QWidget* parent = nullptr);
};

}  // namespace q3
