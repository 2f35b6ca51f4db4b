#include "platform/gui/two_column_list.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace q3 {

// The rows as a table of two columns; the list view lays out column 0 and paintEvent draws
// both.
class TwoColumnList::Model : public QAbstractTableModel {
 public:
  explicit Model(TwoColumnList& list) : QAbstractTableModel(&list), list_(list) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : list_.RowCount(); }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= list_.RowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
    return list_.Text(index.row(), index.column());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1) return {};
    return list_.Title(section);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
  }

  void Replace(std::vector<Row> rows) {
    beginResetModel();
    list_.rows_ = std::move(rows);
    endResetModel();
  }
  // A row spans the view's width: its column 0 index stands for the whole row.
  void RowChanged(int first, int last) { Q_EMIT dataChanged(index(first, 0), index(last, 0)); }
  void Remove(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    list_.rows_.erase(list_.rows_.begin() + row);
    endRemoveRows();
  }

 private:
  TwoColumnList& list_;
};

ListHeader::ListHeader(TwoColumnList& list) : QWidget(&list), list_(list) {}

QSize ListHeader::sizeHint() const {
  // A header section of one line of text: measured again only for another style or font, as
  // the lists of a window show their titles in the same ones. The font is kept on the heap and
  // never destroyed: destroying a font after the application has ended is not safe.
  static const QStyle* measuredStyle = nullptr;
  static QFont* measuredFont = nullptr;
  static int measured = 0;
  if (style() != measuredStyle || !measuredFont || font() != *measuredFont) {
    QStyleOptionHeader opt;
    opt.initFrom(this);
    opt.text = list_.Title(0).isEmpty() ? QStringLiteral("X") : list_.Title(0);
    measured = style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).height();
    measuredStyle = style();
    if (measuredFont) {
      *measuredFont = font();
    } else {
      measuredFont = new QFont(font());
    }
  }
  return {list_.ColumnWidth(0) + list_.ColumnWidth(1), measured};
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
    : QListView(parent), titles_{first, second} {
  model_ = new Model(*this);
  setModel(model_);
  setUniformItemSizes(true);
  // The rows span the view; a long name is cut short in its column rather than scrolled to.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header_ = new ListHeader(*this);
  setViewportMargins(0, header_->sizeHint().height(), 0, 0);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { Q_EMIT currentRowChanged(index.isValid() ? index.row() : -1); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.isValid()) Q_EMIT rowDoubleClicked(index.row());
  });
}

void TwoColumnList::SetRows(std::vector<Row> rows) { model_->Replace(std::move(rows)); }

void TwoColumnList::SetText(int row, int column, const QString& text) {
  auto& cell = rows_.at(std::size_t(row)).text.at(std::size_t(column));
  if (cell == text) return;  // an unchanged row needs no repaint
  cell = text;
  model_->RowChanged(row, row);
}

int TwoColumnList::RowWithValue(int value) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].value == value) return int(i);
  return -1;
}

void TwoColumnList::RemoveRow(int row) {
  if (row >= 0 && row < RowCount()) model_->Remove(row);
}

int TwoColumnList::CurrentRow() const {
  const QModelIndex index = currentIndex();
  return index.isValid() ? index.row() : -1;
}

void TwoColumnList::SetCurrentRow(int row) {
  if (row < 0 || row >= RowCount()) {
    selectionModel()->clearCurrentIndex();
    return;
  }
  setCurrentIndex(model_->index(row, 0));
}

void TwoColumnList::SetColumnWidth(int column, int width) {
  widths_.at(std::size_t(column)) = width;
  header_->update();
  viewport()->update();
}

// Each row as the style draws an item (background, selection, focus) across the view, and the
// two texts at the columns' widths. The list view's own painting would hand every row to an
// item delegate, one more object to set up per list.
void TwoColumnList::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  QStyleOptionViewItem base;
  initViewItemOption(&base);
  QStyle* style = this->style();
  const QModelIndex current = currentIndex();
  const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
  const QModelIndex hover =
      viewport()->underMouse() ? indexAt(viewport()->mapFromGlobal(QCursor::pos())) : QModelIndex();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const QModelIndex top = indexAt(event->rect().topLeft());
  for (int row = top.isValid() ? top.row() : 0; row < RowCount(); ++row) {
    const QModelIndex index = model_->index(row, 0);
    QStyleOptionViewItem opt = base;
    opt.rect = visualRect(index);
    if (opt.rect.top() > event->rect().bottom()) break;
    if (!opt.rect.intersects(event->rect())) continue;
    opt.index = index;
    opt.state.setFlag(QStyle::State_Selected, selectionModel()->isSelected(index));
    opt.state.setFlag(QStyle::State_HasFocus, focus && index == current);
    opt.state.setFlag(QStyle::State_MouseOver, index == hover);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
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
  QListView::changeEvent(event);
  // Another font or style may need a header of another height.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    setViewportMargins(0, header_->sizeHint().height(), 0, 0);
}

void TwoColumnList::updateGeometries() {
  QListView::updateGeometries();
  const QRect view = viewport()->geometry();
  const int height = header_->sizeHint().height();
  header_->setGeometry(view.left(), view.top() - height, view.width(), height);
}

}  // namespace q3
