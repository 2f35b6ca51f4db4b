#include "app/gui/editor_app.h"

namespace q3 {

CEditorApp::CEditorApp(QStringList arguments) : arguments_(std::move(arguments)) {}

CEditorApp::~CEditorApp() = default;

bool CEditorApp::InitInstance() {
  main_ = std::make_unique<CMainDlg>(MainServices{&sink_, &dialogs_, &profile_});
  sink_.SetParent(main_.get());
  return true;
}

int CEditorApp::Run() {
  if (!main_ && !InitInstance()) return 1;
  main_->show();
  if (!arguments_.isEmpty()) main_->OpenFile(arguments_.first().toStdString());
  main_->exec();
  return 0;
}

}  // namespace q3
