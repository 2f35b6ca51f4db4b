#include "platform/gui/two_column_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace q3 {
namespace {

// A shown list of named rows, small enough that it scrolls.
class TwoColumnListTest : public ::testing::Test {
 protected:
  TwoColumnListTest() : list("System", "Explored") {
    std::vector<TwoColumnList::Row> rows;
    int value = 100;
    for (const char* name : {"Sol", "Vega", "Rigel", "Deneb", "Murk", "Sirius", "Spica", "Altair", "Antares", "Castor",
                             "Pollux", "Regulus"})
      rows.push_back({{name, ""}, value++});
    list.SetRows(std::move(rows));
    list.resize(200, 120);
    list.show();
    list.setFocus();
  }
  int Current() const { return list.CurrentRow(); }
  bool Visible(int row) const { return list.viewport()->rect().contains(list.RowRect(row)); }

  TwoColumnList list;
};

TEST_F(TwoColumnListTest, KeysMoveTheCurrentRowAndKeepItInView) {
  QSignalSpy changed(&list, &TwoColumnList::currentRowChanged);
  EXPECT_EQ(Current(), -1);
  QTest::keyClick(&list, Qt::Key_Down);
  EXPECT_EQ(Current(), 0);
  QTest::keyClick(&list, Qt::Key_End);
  EXPECT_EQ(Current(), 11);
  EXPECT_TRUE(Visible(11));
  EXPECT_GT(list.verticalScrollBar()->value(), 0);
  QTest::keyClick(&list, Qt::Key_Down);  // stays on the last row
  EXPECT_EQ(Current(), 11);
  QTest::keyClick(&list, Qt::Key_PageUp);
  EXPECT_LT(Current(), 11);
  EXPECT_GT(Current(), 0);
  QTest::keyClick(&list, Qt::Key_Home);
  EXPECT_EQ(Current(), 0);
  EXPECT_TRUE(Visible(0));
  EXPECT_EQ(list.accessibleDescription(), "System: Sol, Explored: ");
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(Current(), 0);
  QTest::keyClick(&list, Qt::Key_PageDown);
  EXPECT_GT(Current(), 0);
  EXPECT_TRUE(Visible(Current()));
  // One signal per change of row, with the row.
  ASSERT_EQ(changed.count(), 5);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 0);
  EXPECT_EQ(changed.at(1).at(0).toInt(), 11);
}

TEST_F(TwoColumnListTest, TypingFindsRowsByTheStartOfTheirName) {
  QTest::keyClicks(&list, "s");
  EXPECT_EQ(list.Text(Current(), 0), "Sol");
  QTest::keyClicks(&list, "s");  // the same letter again: the next row starting with it
  EXPECT_EQ(list.Text(Current(), 0), "Sirius");
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  QTest::keyClicks(&list, "POL");  // any case, several letters
  EXPECT_EQ(list.Text(Current(), 0), "Pollux");
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  QTest::keyClicks(&list, "z");  // nothing matches: the row stays
  EXPECT_EQ(list.Text(Current(), 0), "Pollux");
}

TEST_F(TwoColumnListTest, MouseSelectsAndDoubleClickReportsTheRow) {
  QSignalSpy doubled(&list, &TwoColumnList::rowDoubleClicked);
  const QPoint second = list.RowRect(1).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, second);
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(list.RowAt(second), 1);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.RowRect(2).center());
  EXPECT_EQ(Current(), 2);
  ASSERT_EQ(doubled.count(), 1);
  EXPECT_EQ(doubled.at(0).at(0).toInt(), 2);
  // Beside the rows there is no row.
  list.SetRows({{{"Sol", "x"}, 7}});
  EXPECT_EQ(list.RowAt(list.RowRect(0).center()), 0);
  EXPECT_EQ(list.RowAt(list.RowRect(0).center() + QPoint(0, list.RowRect(0).height())), -1);
  EXPECT_EQ(list.RowAt(QPoint(-1, 1)), -1);
}

TEST_F(TwoColumnListTest, RowsReplacedOrRemovedKeepTheCurrentRowSound) {
  QSignalSpy changed(&list, &TwoColumnList::currentRowChanged);
  list.SetCurrentRow(3);  // Deneb
  list.RemoveRow(0);      // a row above: the same row, one place up
  EXPECT_EQ(list.Text(Current(), 0), "Deneb");
  list.RemoveRow(Current());  // the current row: the next one follows
  EXPECT_EQ(list.Text(Current(), 0), "Murk");
  list.SetCurrentRow(list.RowCount() - 1);  // the last row removed: the one before
  list.RemoveRow(Current());
  EXPECT_EQ(list.Text(Current(), 0), "Pollux");
  EXPECT_EQ(changed.count(), 4);
  list.RemoveRow(-1);  // out of range: nothing happens
  list.RemoveRow(list.RowCount());
  EXPECT_EQ(list.RowCount(), 9);
  list.SetRows({});
  EXPECT_EQ(Current(), -1);
  QTest::keyClick(&list, Qt::Key_End);  // keys on an empty list do nothing
  EXPECT_EQ(Current(), -1);
  EXPECT_EQ(list.RowWithValue(100), -1);
}

}  // namespace
}  // namespace q3
