/*
 * Checks the shell's small dialogs: the About box's texts and single button, MessageBoxSink
 * showing a report verbatim in a modal box with one OK button, and ConfigureSavegameDialog's
 * filter and starting folder.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "gui/shell/about_dlg.h"
#include "gui/shell/message_box.h"
#include "gui/shell/user_dialogs.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

#include <QElapsedTimer>
#include <QFileSystemModel>
#include <set>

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
  // Report runs the box modally and returns only once it closes. The checks are therefore queued
  // to run inside the box's event loop, and they end by clicking OK.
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

TEST(SavegameDialog, FilterMatchesWhateverTheCase) {
  test::TempDir dir;
  for (const char* name : {"Upper.GAM", "lower.gam", "Mixed.Gam", "notes.txt"}) test::WriteText(dir.File(name), "x");
  QFileDialog dialog;
  // The filter names *.GAM, yet files with that extension in any case must be offered.
  ConfigureSavegameDialog(dialog, QFileDialog::AcceptOpen, dir.Path().string());
  EXPECT_EQ(dialog.nameFilters(), QStringList{"Quorvane 3 Savegame File (*.GAM)"});
  // The folder is compared in native separators, the form in which the temporary directory's path
  // is given.
  EXPECT_EQ(QDir::toNativeSeparators(dialog.directory().absolutePath()).toStdString(), dir.Path().string());

  auto* model = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  const QModelIndex root = model->index(QString::fromStdString(dir.Path().string()));
  QElapsedTimer waited;  // the model lists the folder on a thread of its own
  waited.start();
  while (model->rowCount(root) < 3 && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  std::set<std::string> listed;
  for (int row = 0; row < model->rowCount(root); ++row) {
    const QModelIndex index = model->index(row, 0, root);
    // Files outside the filter may still be listed but disabled, so only enabled rows count as
    // offered.
    if (model->flags(index) & Qt::ItemIsEnabled) listed.insert(model->fileName(index).toStdString());
  }
  EXPECT_EQ(listed, (std::set<std::string>{"Mixed.Gam", "Upper.GAM", "lower.gam"}));
}

}  // namespace
}  // namespace q3
