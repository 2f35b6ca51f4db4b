#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/gui/about_dlg.h"
#include "platform/gui/message_box.h"

namespace q3 {
namespace {

TEST(AboutDlg, ShowsItsThreeLines) {
  CAboutDlg about;
  EXPECT_EQ(about.windowTitle(), "About");
  QStringList lines;
  for (QLabel* label : about.findChildren<QLabel*>()) lines << label->text();
  EXPECT_EQ(lines, (QStringList{"Pretend this is a nifty graphic :)", "Quorvane 3 Savegame Editor - v0.51",
                                "10 Points to whoever comes up with a nicer name for this"}));
  auto buttons = about.findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 1);
  EXPECT_EQ(buttons[0]->text(), "OK");
}

TEST(MessageBoxSink, ShowsTheTextVerbatimWithOk) {
  MessageBoxSink sink;
  QString shown;
  int buttons = -1;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown = box->text();
    buttons = int(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
  sink.Report("path/Spreadsheets.qvd not found\n\nCheck Edit->Settings");
  EXPECT_EQ(shown, "path/Spreadsheets.qvd not found\n\nCheck Edit->Settings");
  EXPECT_EQ(buttons, 1);
}

}  // namespace
}  // namespace q3
