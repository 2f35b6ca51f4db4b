#pragma once
// The key to the galaxy map, shown beside it: each player's ring colour with the player's name,
// and how starlanes, wormholes, explored and unexplored systems look. Plain labels with
// colour swatches, so a screen reader reads it like any other text.
#include <QWidget>

namespace q3 {

class GalaxyEditor;

class GalaxyMapLegend : public QWidget {
  Q_OBJECT
 public:
  explicit GalaxyMapLegend(const GalaxyEditor& editor, QWidget* parent = nullptr);
};

}  // namespace q3
