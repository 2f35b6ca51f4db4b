#pragma once
// A list of rows with two text columns under a clickable header, each row carrying a number
// (a system, a planet, a lane's other end). It looks and behaves as a two-column tree list
// without branches (full-row selection, one current row, arrow keys, Page Up/Down, Home, End,
// typing the start of a name), but is a scroll area painting a plain table of strings: no
// model, selection model, item delegate or header view. Setting those up for each list cost
// more than the rest of the galaxy dialog's widgets together.
#include <QAbstractScrollArea>
#include <QElapsedTimer>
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

class TwoColumnList : public QAbstractScrollArea {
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
  // Selects the row and makes it current (-1: none), scrolled into view; the current-row
  // signal follows a change.
  void SetCurrentRow(int row);
  // The row under a point of the viewport, or -1 beside the rows.
  int RowAt(const QPoint& point) const;
  // Where a row lies in the viewport.
  QRect RowRect(int row) const;
  void ScrollToRow(int row);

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
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  int RowHeight() const;
  void UpdateScrollBar();
  // Tells the screen reader and the listeners of the current row.
  void AnnounceCurrent();
  void LayOutHeader();
  // Type-ahead: the next row whose first column starts with what was typed lately.
  void Search(const QString& text);

  std::vector<Row> rows_;
  std::array<QString, 2> titles_;
  std::array<int, 2> widths_{100, 100};
  int current_ = -1;
  ListHeader* header_ = nullptr;
  QString typed_;
  QElapsedTimer typedAt_;
};

}  // namespace q3
