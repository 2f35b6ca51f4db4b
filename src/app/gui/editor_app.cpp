/*
 * Starts the desktop editor: builds the main window with its services, loads the configuration and
 * opens the savegame named by the first argument.
 */
#include "app/gui/editor_app.h"

namespace q3 {

// Without a sink in the options, messages go to the app's own message boxes.
CEditorApp::CEditorApp(StartOptions options)
    : options_(std::move(options)), sink_(options_.sink ? options_.sink : &boxes_) {}

CEditorApp::~CEditorApp() = default;

bool CEditorApp::InitInstance() {
  MainServices services;
  services.sink = sink_;
  services.dialogs = options_.dialogs ? options_.dialogs : &qtDialogs_;
  services.profile = options_.profile ? options_.profile : &qtProfile_;
  services.config = &config_;
  main_ = std::make_unique<CMainDlg>(services);
  boxes_.SetParent(main_.get());

  // The configuration is loaded after the window exists; the window holds &config_, so it sees
  // these values.
  config_ = LoadConfiguration(*sink_, options_.installOverride, options_.workingFolder);
  CheckSlots(config_, *sink_);

  main_->show();
  if (!options_.arguments.isEmpty()) main_->OpenFile(options_.arguments.first().toStdString());
  return true;
}

int CEditorApp::Run() {
  if (!main_ && !InitInstance()) return 1;
  main_->exec();
  return 0;
}

}  // namespace q3
