#include "platform/gui/two_column_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <algorithm>

namespace q3 {

namespace {

// A size measured again only for another style or font: the lists of a window share them, and
// measuring costs more than the rest of a list's making. The font is kept on the heap and never
// destroyed, as no font may be after the application has ended.
class MeasuredPerStyle {
 public:
  template <typename Measure>
  int Get(const QWidget& widget, Measure measure) {
    if (widget.style() != style_ || !font_ || widget.font() != *font_) {
      value_ = measure();
      style_ = widget.style();
      if (font_) {
        *font_ = widget.font();
      } else {
        font_ = new QFont(widget.font());
      }
    }
    return value_;
  }

 private:
  const QStyle* style_ = nullptr;
  QFont* font_ = nullptr;
  int value_ = 0;
};

}  // namespace

ListHeader::ListHeader(TwoColumnList& list) : QWidget(&list), list_(list) {}

QSize ListHeader::sizeHint() const {
  // A header section of one line of text.
  static MeasuredPerStyle height;
  const int h = height.Get(*this, [this] {
    QStyleOptionHeader opt;
    opt.initFrom(this);
    opt.text = list_.Title(0).isEmpty() ? QStringLiteral("X") : list_.Title(0);
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).height();
  });
  return {list_.ColumnWidth(0) + list_.ColumnWidth(1), h};
}

int ListHeader::ColumnAt(int x) const { return x < list_.ColumnWidth(0) ? 0 : 1; }

void ListHeader::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  int x = 0;
  for (int column = 0; column < 2; ++column) {
    // The last column reaches the right edge, as a stretched last section does.
    const int width = column == 1 ? std::max(0, this->width() - x) : list_.ColumnWidth(column);
    QStyleOptionHeader opt;
    opt.initFrom(this);
    opt.state |= QStyle::State_Horizontal | (column == pressed_ ? QStyle::State_Sunken : QStyle::State_Raised);
    opt.orientation = Qt::Horizontal;
    opt.section = column;
    opt.text = list_.Title(column);
    opt.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    opt.position = column == 0 ? QStyleOptionHeader::Beginning : QStyleOptionHeader::End;
    opt.rect = QRect(x, 0, width, height());
    style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
    x += width;
  }
}

void ListHeader::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed_ = ColumnAt(event->position().toPoint().x());
  update();
}

void ListHeader::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressed_ < 0) return;
  const int column = pressed_;
  pressed_ = -1;
  update();
  if (rect().contains(event->position().toPoint()) && ColumnAt(event->position().toPoint().x()) == column)
    Q_EMIT sectionClicked(column);
}

TwoColumnList::TwoColumnList(const QString& first, const QString& second, QWidget* parent)
    : QAbstractScrollArea(parent), titles_{first, second} {
  setFocusPolicy(Qt::StrongFocus);
  // The rows span the view; a long name is cut short in its column rather than scrolled to.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  header_ = new ListHeader(*this);
  setViewportMargins(0, header_->sizeHint().height(), 0, 0);
}

int TwoColumnList::RowHeight() const {
  // The height the style gives an item of one line: the same for every row.
  static MeasuredPerStyle height;
  return height.Get(*this, [this] {
    QStyleOptionViewItem opt;
    opt.initFrom(this);
    opt.font = font();
    opt.fontMetrics = fontMetrics();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("X");
    opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    return std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).height());
  });
}

void TwoColumnList::UpdateScrollBar() {
  const int h = RowHeight(), page = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  bar->setSingleStep(h);
  bar->setPageStep(page);
  bar->setRange(0, std::max(0, RowCount() * h - page));
}

void TwoColumnList::LayOutHeader() {
  const QRect view = viewport()->geometry();
  const int height = header_->sizeHint().height();
  header_->setGeometry(view.left(), view.top() - height, view.width(), height);
}

void TwoColumnList::SetRows(std::vector<Row> rows) {
  rows_ = std::move(rows);
  current_ = -1;
  UpdateScrollBar();
  viewport()->update();
}

void TwoColumnList::SetText(int row, int column, const QString& text) {
  auto& cell = rows_.at(std::size_t(row)).text.at(std::size_t(column));
  if (cell == text) return;  // an unchanged row needs no repaint
  cell = text;
  viewport()->update(RowRect(row));
}

int TwoColumnList::RowWithValue(int value) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].value == value) return int(i);
  return -1;
}

void TwoColumnList::RemoveRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  rows_.erase(rows_.begin() + row);
  UpdateScrollBar();
  viewport()->update();
  if (current_ > row) {
    --current_;  // the same row, one place up
  } else if (current_ == row) {
    // The row that followed becomes current, or the one before at the end.
    current_ = std::min(row, RowCount() - 1);
    AnnounceCurrent();
  }
}

void TwoColumnList::AnnounceCurrent() {
  // What a screen reader says of the list: its current row, with the column titles.
  setAccessibleDescription(current_ < 0 ? QString()
                                        : Title(0) + QStringLiteral(": ") + Text(current_, 0) + QStringLiteral(", ") +
                                              Title(1) + QStringLiteral(": ") + Text(current_, 1));
  Q_EMIT currentRowChanged(current_);
}

int TwoColumnList::CurrentRow() const { return current_; }

void TwoColumnList::SetCurrentRow(int row) {
  if (row < 0 || row >= RowCount()) row = -1;
  if (row == current_) return;
  if (current_ >= 0) viewport()->update(RowRect(current_));
  current_ = row;
  if (row >= 0) {
    viewport()->update(RowRect(row));
    ScrollToRow(row);
  }
  AnnounceCurrent();
}

QRect TwoColumnList::RowRect(int row) const {
  const int h = RowHeight();
  return {0, row * h - verticalScrollBar()->value(), viewport()->width(), h};
}

int TwoColumnList::RowAt(const QPoint& point) const {
  if (point.x() < 0 || point.x() >= viewport()->width() || point.y() < 0) return -1;
  const int row = (point.y() + verticalScrollBar()->value()) / RowHeight();
  return row < RowCount() ? row : -1;
}

void TwoColumnList::ScrollToRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  const QRect rect = RowRect(row);
  QScrollBar* bar = verticalScrollBar();
  if (rect.top() < 0) {
    bar->setValue(bar->value() + rect.top());
  } else if (rect.bottom() >= viewport()->height()) {
    bar->setValue(bar->value() + rect.bottom() + 1 - viewport()->height());
  }
}

void TwoColumnList::SetColumnWidth(int column, int width) {
  widths_.at(std::size_t(column)) = width;
  header_->update();
  viewport()->update();
}

void TwoColumnList::Search(const QString& text) {
  if (RowCount() == 0) return;
  // Keys typed in quick succession make one search; a pause starts another.
  if (!typedAt_.isValid() || typedAt_.elapsed() > QApplication::keyboardInputInterval()) typed_.clear();
  typedAt_.start();
  typed_ += text;
  // A repeated single letter steps through the rows starting with it; a longer search stays on
  // the current row while that still matches.
  const bool repeated = typed_.size() > 1 && typed_.count(typed_.front()) == typed_.size();
  const QString wanted = repeated ? QString(typed_.front()) : typed_;
  const bool stay = typed_.size() > 1 && !repeated;
  const int start = current_ < 0 ? 0 : (stay ? current_ : current_ + 1);
  for (int i = 0; i < RowCount(); ++i) {
    const int row = (start + i) % RowCount();
    if (Text(row, 0).startsWith(wanted, Qt::CaseInsensitive)) {
      SetCurrentRow(row);
      return;
    }
  }
}

void TwoColumnList::keyPressEvent(QKeyEvent* event) {
  const int last = RowCount() - 1;
  const int page = std::max(1, viewport()->height() / RowHeight());
  int row = -2;
  switch (event->key()) {
    case Qt::Key_Up:
      row = current_ < 0 ? 0 : std::max(0, current_ - 1);
      break;
    case Qt::Key_Down:
      row = std::min(last, current_ + 1);
      break;
    case Qt::Key_PageUp:
      row = std::max(0, current_ - page);
      break;
    case Qt::Key_PageDown:
      row = std::min(last, std::max(0, current_) + page);
      break;
    case Qt::Key_Home:
      row = 0;
      break;
    case Qt::Key_End:
      row = last;
      break;
    default:
      break;
  }
  if (row != -2) {
    if (last >= 0) SetCurrentRow(row);
    event->accept();
    return;
  }
  const QString text = event->text();
  const bool typing = !text.isEmpty() && text.front().isPrint() &&
                      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
                      !(text == QStringLiteral(" ") && typed_.isEmpty());
  if (typing) {
    Search(text);
    event->accept();
    return;
  }
  // Enter, Escape and the rest go on to the dialog.
  QAbstractScrollArea::keyPressEvent(event);
}

void TwoColumnList::mousePressEvent(QMouseEvent* event) {
  // Any button selects the row under it, as in an item view; a right click then asks for the
  // context menu.
  if (const int row = RowAt(event->position().toPoint()); row >= 0) SetCurrentRow(row);
  event->accept();
}

void TwoColumnList::mouseDoubleClickEvent(QMouseEvent* event) {
  const int row = RowAt(event->position().toPoint());
  if (row < 0) return;
  SetCurrentRow(row);
  if (event->button() == Qt::LeftButton) Q_EMIT rowDoubleClicked(row);
}

void TwoColumnList::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void TwoColumnList::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

void TwoColumnList::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // Rows made current before the list had its size are brought into view now.
  UpdateScrollBar();
  ScrollToRow(current_);
}

void TwoColumnList::resizeEvent(QResizeEvent* event) {
  // Both the list's and its viewport's resizes come here.
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
  LayOutHeader();
}

void TwoColumnList::scrollContentsBy(int, int) { viewport()->update(); }

// Each row as the style draws an item (background, selection, focus) across the view, and the
// two texts at the columns' widths.
void TwoColumnList::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QStyle* style = this->style();
  QStyleOptionViewItem base;
  base.initFrom(this);
  base.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  base.font = font();
  base.fontMetrics = fontMetrics();
  base.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  base.features = QStyleOptionViewItem::HasDisplay;
  base.viewItemPosition = QStyleOptionViewItem::OnlyOne;
  base.showDecorationSelected = style->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, this);
  const bool focus = hasFocus() || viewport()->hasFocus();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int first = std::max(0, RowAt(QPoint(0, event->rect().top())));
  for (int row = first; row < RowCount(); ++row) {
    QStyleOptionViewItem opt = base;
    opt.rect = RowRect(row);
    if (opt.rect.top() > event->rect().bottom()) break;
    if (!opt.rect.intersects(event->rect())) continue;
    opt.state.setFlag(QStyle::State_Selected, row == current_);
    opt.state.setFlag(QStyle::State_HasFocus, focus && row == current_);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, &painter, this);

    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    painter.setPen(
        opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    int x = opt.rect.left();
    for (int column = 0; column < 2; ++column) {
      // The last column reaches the right edge, as under a stretched last header section.
      const int width = column == 1 ? opt.rect.right() + 1 - x : ColumnWidth(column);
      const QRect cell(x + margin, opt.rect.top(), width - 2 * margin, opt.rect.height());
      x += width;
      const QString& text = Text(row, column);
      if (text.isEmpty() || cell.width() <= 0) continue;
      painter.drawText(cell, int(Qt::AlignLeft | Qt::AlignVCenter),
                       opt.fontMetrics.elidedText(text, Qt::ElideRight, cell.width()));
    }
  }
}

void TwoColumnList::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  // Another font or style may need a header and rows of another height.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    setViewportMargins(0, header_->sizeHint().height(), 0, 0);
    UpdateScrollBar();
  }
}

}  // namespace q3
