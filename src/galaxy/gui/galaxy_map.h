#pragma once
// The galaxy seen from above (x, y), beside the galaxy dialog's lists: systems as dots, lanes
// as lines (wormholes dashed), systems the selected player has not explored dimmed, owned
// systems ringed in their owners' colours, the current system highlighted. It reads the same
// GalaxyEditor the lists use. Wheel zooms about the cursor, drag pans, a click picks a system.
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QWidget>
#include <map>
#include <optional>
#include <tuple>

namespace q3 {

class GalaxyEditor;

class GalaxyMapView : public QWidget {
  Q_OBJECT
 public:
  explicit GalaxyMapView(const GalaxyEditor& editor, QWidget* parent = nullptr);

  // Shows every system.
  void Fit();
  void SetSelected(int system);
  // Draws a system at typed coordinates until the boxes are committed (nothing: as stored).
  void SetPreview(int system, std::optional<QPointF> position);
  // Where a system is drawn, in widget coordinates.
  QPointF ScreenPos(int system) const;
  // The system whose dot is within a few pixels of a point, or -1.
  int SystemAt(QPointF point) const;
  double Scale() const { return scale_; }

  QSize sizeHint() const override { return {460, 460}; }

 Q_SIGNALS:
  void systemClicked(int system);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QPointF WorldPos(int system) const;
  QPointF ToScreen(QPointF world) const;
  QPointF ToWorld(QPointF screen) const;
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
  int selected_ = -1;
  int hovered_ = -1;
  int previewSystem_ = -1;
  QPointF previewPos_;
  std::optional<QPointF> pressAt_;
  QPointF lastDrag_;
  bool dragged_ = false;
};

}  // namespace q3
