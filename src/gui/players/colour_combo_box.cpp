/*
 * Draws the player colours as swatches, both in the drop-down list and in the closed box, with no
 * item text. Each item's UserRole data is a packed colour from the shared player colour table,
 * unpacked by ColourOf. PaintSwatch is the common drawing used by the item delegate and by
 * paintEvent. Fill loads the table and adds the items once per box, guarded by filled_.
 */
#include "gui/players/colour_combo_box.h"

#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "gamedata/player_colours.h"

namespace q3 {

namespace {

QColor ColourOf(std::uint32_t packed) { return QColor(Red(packed), Green(packed), Blue(packed)); }

// A swatch 2 pixels inside the item, framed in black.
void PaintSwatch(QPainter& p, QRect rect, const QColor& colour) {
  rect.adjust(2, 2, -2, -2);
  p.fillRect(rect, colour);
  p.setPen(Qt::black);
  // The outline rect is one pixel smaller on the right and bottom so the one-pixel frame lands on
  // the filled area's last pixels.
  p.drawRect(rect.adjusted(0, 0, -1, -1));
}

class SwatchDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    p->save();
    // Rows never get the style's selection fill; focus and selection show only as a dotted frame
    // around the swatch.
    p->fillRect(option.rect, option.palette.base());
    if (option.state & QStyle::State_HasFocus || option.state & QStyle::State_Selected) {
      p->setPen(QPen(option.palette.text().color(), 1, Qt::DotLine));
      p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    if (index.row() >= 0) PaintSwatch(*p, option.rect, ColourOf(index.data(Qt::UserRole).toUInt()));
    p->restore();
  }
  // Every row has this fixed size, whatever the style or font.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {60, 18}; }
};

}  // namespace

CColourComboBox::CColourComboBox(const std::string& playerColorsArchive, MessageSink& sink, QWidget* parent)
    : QComboBox(parent), archive_(playerColorsArchive), sink_(sink) {
  setItemDelegate(new SwatchDelegate(this));
  setMinimumWidth(90);
  Fill();
}

void CColourComboBox::Fill() {
  // The guard keeps a second call from appending another set of items.
  if (filled_) return;
  auto& table = SharedPlayerColours();
  table.Load(archive_, sink_);
  // Item i holds colour i, so an item index is a colour index, as Refresh and SetColour in the
  // player editor expect. The kCount items are added after Load whether or not Load reported
  // anything.
  for (int i = 0; i < PlayerColourTable::kCount; ++i) addItem(QString(), QVariant::fromValue(uint(table[i])));
  filled_ = true;
}

void CColourComboBox::paintEvent(QPaintEvent*) {
  // The frame and arrow of a combo box, with the selected swatch in place of a text.
  QStylePainter p(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // With the text cleared the style draws only the frame and arrow; the swatch goes in its place.
  option.currentText.clear();
  p.drawComplexControl(QStyle::CC_ComboBox, option);
  // With no current item only the bare frame and arrow are shown.
  if (currentIndex() < 0) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  PaintSwatch(p, field, ColourOf(currentData().toUInt()));
}

}  // namespace q3
