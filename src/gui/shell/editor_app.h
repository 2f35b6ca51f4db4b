#pragma once
// The program: the configuration and its start-up check, then the main window until it
// closes.
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config.h"
#include "gui/shell/main_dlg.h"
#include "gui/shell/message_box.h"
#include "gui/shell/user_dialogs.h"
#include "gui/widgets/qt_profile.h"

namespace q3 {

struct StartOptions {
  QStringList arguments;                       // without the program name: [FILE] [--dialog NAME]
  std::optional<std::string> installOverride;  // instead of this system's lookup
  std::string workingFolder;                   // where Settings.ini lies; empty: the current folder
  // Stand-ins for tests; null: message boxes, Qt's file dialogs and QSettings.
  MessageSink* sink = nullptr;
  UserDialogs* dialogs = nullptr;
  Profile* profile = nullptr;
};

// The command line without the options Qt takes for itself (-style NAME, -platform NAME, ...):
// what q3edit judges as its own before Qt (and a display) is started.
std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments);

class CEditorApp {
 public:
  explicit CEditorApp(StartOptions options);
  ~CEditorApp();
  // The start-up sequence: main window, install folder, slots, Settings.ini, the check of
  // every archive (each one missing is reported), then the savegame named on the command line.
  bool InitInstance();
  // Runs the main window until it closes; the exit code.
  int Run();

  CMainDlg* MainWindow() const { return main_.get(); }
  const Configuration& Config() const { return config_; }

 private:
  StartOptions options_;
  MessageBoxSink boxes_;
  QtUserDialogs qtDialogs_;
  QtProfile qtProfile_;
  MessageSink* sink_;
  Configuration config_;
  std::unique_ptr<CMainDlg> main_;
};

}  // namespace q3
