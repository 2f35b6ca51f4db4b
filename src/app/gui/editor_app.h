#pragma once
// The program: start-up, then the main window until it closes.
#include <QStringList>
#include <memory>

#include "app/gui/main_dlg.h"
#include "platform/gui/message_box.h"
#include "platform/gui/qt_profile.h"
#include "platform/gui/user_dialogs.h"

namespace q3 {

class CEditorApp {
 public:
  // arguments: the program's arguments without the program name; the first names a savegame
  // to open at start.
  explicit CEditorApp(QStringList arguments);
  ~CEditorApp();
  // Prepares the main window; false when the program should end at once.
  bool InitInstance();
  // Runs the main window until it closes; the exit code.
  int Run();
  CMainDlg* MainWindow() const { return main_.get(); }

 private:
  QStringList arguments_;
  MessageBoxSink sink_;
  QtUserDialogs dialogs_;
  QtProfile profile_;
  std::unique_ptr<CMainDlg> main_;
};

}  // namespace q3
