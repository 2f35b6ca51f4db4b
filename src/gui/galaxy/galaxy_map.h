#pragma once
// The galaxy seen from above beside the galaxy dialog's lists: it paints the GalaxyEditor's
// map scene (systems as dots, lanes as lines, wormholes dashed, unexplored systems dimmed,
// owned systems ringed in their owners' colours) with the current system highlighted. Wheel
// zooms about the cursor, drag pans, a click picks a system. With "Move systems" on, dragging
// a system moves it (Escape puts it back); Shift-drag from one system to another asks for a
// lane. The map only reports these gestures; the dialog turns them into the editor's calls.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <map>
#include <optional>
#include <tuple>

#include "galaxy/map_scene.h"

namespace q3 {

class GalaxyEditor;

// A colour of the map's scene as Qt paints it.
QColor MapColour(std::uint32_t packed);

class GalaxyMapView : public QWidget {
  Q_OBJECT
 public:
  explicit GalaxyMapView(const GalaxyEditor& editor, QWidget* parent = nullptr);

  // Shows every system.
  void Fit();
  void SetSelected(int system);
  // Draws the current system at typed coordinates until the boxes are committed (nothing: as
  // stored).
  void SetPreview(int system, std::optional<QPointF> position);
  void SetMoveMode(bool on) { moveMode_ = on; }
  bool MoveMode() const { return moveMode_; }
  // Where a system is drawn, in widget coordinates.
  QPointF ScreenPos(int system) const;
  QPointF ToWorld(QPointF screen) const;
  // What lies under a point of the widget: a system within a few pixels of its dot, else a
  // lane within a few pixels of its line.
  MapHit HitAt(QPointF point) const;
  // The system under a point, or -1.
  int SystemAt(QPointF point) const;
  // The scene as the map draws it now.
  MapScene Scene() const;
  double Scale() const { return scale_; }
  // The map as it shows now, without the hover name.
  QImage Picture();

  QSize sizeHint() const override { return {460, 460}; }

 Q_SIGNALS:
  void systemClicked(int system);
  // A system dragged with "Move systems" on: started, each new place (map coordinates),
  // dropped, or put back with Escape.
  void moveStarted(int system);
  void moveDragged(QPointF world);
  void moveFinished();
  void moveCancelled();
  // Shift-drag released over another system.
  void laneDragged(int from, int to);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class Drag { None, Pan, Move, Lane };

  QPointF ToScreen(QPointF world) const;
  void ZoomAbout(QPointF screen, double factor);
  // The ring (penWidth > 0) or dot (penWidth 0) image of a colour and radius, made once.
  const QImage& Sprite(QColor colour, double radius, double penWidth, qreal dpr);
  // Half the side of such an image, in pixels: its centre is the circle's.
  static int SpriteHalf(double radius, double penWidth);

  using SpriteKey = std::tuple<QRgb, int, int, int>;
  std::map<SpriteKey, QImage> sprites_;

  const GalaxyEditor& editor_;
  QPointF centre_;  // the world point shown at the middle of the widget
  double scale_ = 1;
  double fitScale_ = 1;
  bool fitted_ = false;
  bool moveMode_ = false;
  int selected_ = -1;
  int hovered_ = -1;
  int previewSystem_ = -1;
  QPointF previewPos_;

  Drag drag_ = Drag::None;
  std::optional<QPointF> pressAt_;
  QPointF lastDrag_;
  bool dragged_ = false;  // moved far enough to be a drag, not a click
  int dragSystem_ = -1;   // the system pressed on (Move, Lane)
  QPointF grab_;          // Move: the system's place less the pressed point, in the world
  QPointF laneEnd_;       // Lane: where the pointer is
};

}  // namespace q3
