/*
 * Holds a list's rows as a flat table model and serves each row's text and the number it carries
 * to a QTreeView. RowFilterModel keeps or drops rows by that number. Whole-list changes go through
 * SetRows' model reset, and single edits through SetText's dataChanged and RemoveRow's remove
 * signals, so attached views and proxies stay in step. CurrentRow and SetCurrentRow use the view's
 * own model, so their rows are proxy rows when the view shows a RowFilterModel.
 */
#include "gui/widgets/row_list.h"

#include <QHeaderView>
#include <QTreeView>

namespace q3 {

RowListModel::RowListModel(QStringList titles, QObject* parent)
    : QAbstractTableModel(parent), titles_(std::move(titles)) {}

void RowListModel::SetRows(std::vector<Row> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

QString RowListModel::Text(int row, int column) const {
  const auto& text = rows_.at(std::size_t(row)).text;
  // A row with fewer texts than columns shows empty cells for the rest; a row out of range throws
  // through at().
  return column < text.size() ? text[column] : QString();
}

void RowListModel::SetText(int row, int column, const QString& text) {
  // Cells outside the rows or titles are ignored. Setting column 2 of a row holding one text first
  // appends two empty strings.
  if (row < 0 || std::size_t(row) >= rows_.size() || column < 0 || column >= titles_.size()) return;
  auto& cells = rows_[std::size_t(row)].text;
  while (cells.size() <= column) cells.append(QString());
  // An unchanged text emits nothing, so views are not told to repaint.
  if (cells[column] == text) return;
  cells[column] = text;
  Q_EMIT dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

int RowListModel::RowWithValue(int value) const {
  // Linear scan: when several rows carry the same value, the first one wins.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].value == value) return int(i);
  return -1;
}

void RowListModel::RemoveRow(int row) {
  if (row < 0 || std::size_t(row) >= rows_.size()) return;
  beginRemoveRows({}, row, row);
  rows_.erase(rows_.begin() + row);
  endRemoveRows();
}

// Flat table: only the invisible root has children.
int RowListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int RowListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(titles_.size()); }

QVariant RowListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || std::size_t(index.row()) >= rows_.size()) return {};
  // The accessible text matches the display text, so a screen reader reads what is shown.
  if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return Text(index.row(), index.column());
  if (role == kValueRole) return rows_[std::size_t(index.row())].value;
  return {};
}

QVariant RowListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
    return titles_[section];
  return {};
}

void RowFilterModel::SetAccepts(std::function<bool(int value)> accepts) {
  accepts_ = std::move(accepts);
  // invalidateFilter re-runs filterAcceptsRow over the source rows, so the new predicate applies
  // at once.
  invalidateFilter();
}

bool RowFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  // Without a predicate every row is kept.
  if (!accepts_) return true;
  // Column 0 is enough, because kValueRole gives the same number in every column.
  return accepts_(sourceModel()->index(sourceRow, 0, sourceParent).data(RowListModel::kValueRole).toInt());
}

QTreeView* MakeRowListView(QAbstractItemModel& model, const char* name, QWidget* parent) {
  auto* view = new QTreeView(parent);
  view->setObjectName(name);
  view->setModel(&model);
  view->setRootIsDecorated(false);
  view->setItemsExpandable(false);
  view->setUniformRowHeights(true);
  view->setAllColumnsShowFocus(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Cell text changes only through the model, never by editing in the view.
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->header()->setSectionsClickable(true);
  view->header()->setStretchLastSection(false);
  // Right-clicks emit customContextMenuRequested for the owner to handle.
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  return view;
}

int CurrentValue(const QTreeView& view) {
  const QModelIndex current = view.currentIndex();
  return current.isValid() ? current.data(RowListModel::kValueRole).toInt() : -1;
}

int CurrentRow(const QTreeView& view) {
  const QModelIndex current = view.currentIndex();
  return current.isValid() ? current.row() : -1;
}

void SetCurrentRow(QTreeView& view, int row) {
  // A negative row gives an invalid index, which clears the current index and the selection.
  const QModelIndex index = row >= 0 ? view.model()->index(row, 0) : QModelIndex();
  view.selectionModel()->setCurrentIndex(index, index.isValid()
                                                    ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                    : QItemSelectionModel::Clear);
  // Scrolls only for a real row, so the chosen row is brought into sight.
  if (index.isValid()) view.scrollTo(index);
}

}  // namespace q3
