#pragma once
// A list of rows with two text columns under a clickable header, each row carrying a number
// (a system, a planet, a lane's other end). It looks and behaves as a two-column tree list
// without branches (full-row selection, one current row, arrow keys, Page Up/Down, Home, End),
// but is a list view over a plain table of strings: no item object per row, no header view and
// no item delegate of its own; setting those up costs more than a small dialog's other widgets.
#include <QAbstractTableModel>
#include <QListView>
#include <QString>
#include <array>
#include <vector>

namespace q3 {

class TwoColumnList;

// The header above the rows: the two column titles, drawn as the style draws a header; a click
// on a title reports its column.
class ListHeader : public QWidget {
  Q_OBJECT
 public:
  explicit ListHeader(TwoColumnList& list);
  QSize sizeHint() const override;

 Q_SIGNALS:
  void sectionClicked(int column);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int ColumnAt(int x) const;
  TwoColumnList& list_;
  int pressed_ = -1;
};

class TwoColumnList : public QListView {
  Q_OBJECT
 public:
  struct Row {
    std::array<QString, 2> text;
    int value = 0;
  };

  TwoColumnList(const QString& first, const QString& second, QWidget* parent = nullptr);

  // The rows, replaced at once; the current row is dropped.
  void SetRows(std::vector<Row> rows);
  int RowCount() const { return int(rows_.size()); }
  const QString& Text(int row, int column) const { return rows_.at(std::size_t(row)).text.at(std::size_t(column)); }
  void SetText(int row, int column, const QString& text);
  int Value(int row) const { return rows_.at(std::size_t(row)).value; }
  // The first row carrying a value, or -1.
  int RowWithValue(int value) const;
  void RemoveRow(int row);

  // -1 when there is none.
  int CurrentRow() const;
  // Selects the row and makes it current (-1: none); the current-row signal follows a change.
  void SetCurrentRow(int row);
  // The row under a point of the viewport, or -1 beside the rows.
  int RowAt(const QPoint& point) const { return indexAt(point).row(); }

  ListHeader* Header() const { return header_; }
  const QString& Title(int column) const { return titles_.at(std::size_t(column)); }
  int ColumnWidth(int column) const { return widths_.at(std::size_t(column)); }
  void SetColumnWidth(int column, int width);

 Q_SIGNALS:
  // The current row changed, by a click, a key or SetCurrentRow (-1: none).
  void currentRowChanged(int row);
  void rowDoubleClicked(int row);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void updateGeometries() override;

 private:
  class Model;
  friend class Model;

  std::vector<Row> rows_;
  std::array<QString, 2> titles_;
  std::array<int, 2> widths_{100, 100};
  Model* model_ = nullptr;
  ListHeader* header_ = nullptr;
};

}  // namespace q3
