#pragma once
// Lists of rows with text columns, each row carrying a number (a system, a planet, a lane's
// other end), shown in a QTreeView: the view brings the keys, type-ahead, header clicks and the
// screen reader's access to every row.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <functional>
#include <vector>

class QTreeView;
class QWidget;

namespace q3 {

class RowListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  struct Row {
    QStringList text;  // one per column
    int value = 0;
  };
  // The number a row carries, for every column of the row.
  static constexpr int kValueRole = Qt::UserRole;

  explicit RowListModel(QStringList titles, QObject* parent = nullptr);

  // The rows, replaced at once.
  void SetRows(std::vector<Row> rows);
  QString Text(int row, int column) const;
  void SetText(int row, int column, const QString& text);
  int Value(int row) const { return rows_.at(std::size_t(row)).value; }
  // The first row carrying a value, or -1.
  int RowWithValue(int value) const;
  void RemoveRow(int row);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QStringList titles_;
  std::vector<Row> rows_;
};

// Keeps the rows of a RowListModel whose number the predicate accepts (the filter box's rule
// lives in the core; the predicate asks it).
class RowFilterModel : public QSortFilterProxyModel {
  Q_OBJECT
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;
  void SetAccepts(std::function<bool(int value)> accepts);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  std::function<bool(int)> accepts_;
};

// A view for such a list: no branches, one row selected whole, uniform row heights, the header
// clickable.
QTreeView* MakeRowListView(QAbstractItemModel& model, const char* name, QWidget* parent);
// The number the view's current row carries, or -1 without a current row.
int CurrentValue(const QTreeView& view);
// The view's current row (-1: none) and making a row current and selected (-1: none).
int CurrentRow(const QTreeView& view);
void SetCurrentRow(QTreeView& view, int row);

}  // namespace q3
