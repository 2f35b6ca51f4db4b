#include "gui/shell/editor_app.h"

#include <QTimer>
#include <map>

namespace q3 {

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

  config_ = LoadConfiguration(*sink_, options_.installOverride, options_.workingFolder,
                              services.profile->ReadString(kProfileSection, kGameFolderEntry).value_or(""));
  CheckSlots(config_, *sink_);

  main_->show();
  // q3edit [FILE] [--dialog NAME]: NAME is galaxy, planet, region, players, ships, settings or about, opened
  // once the window runs, as if chosen from the menu.
  QString file, dialog;
  for (qsizetype i = 0; i < options_.arguments.size(); ++i) {
    const QString& arg = options_.arguments[i];
    if (arg == "--" && i + 1 < options_.arguments.size() && file.isEmpty())
      file = options_.arguments[++i];
    else if (arg == "--dialog" && i + 1 < options_.arguments.size())
      dialog = options_.arguments[++i].toLower();
    else if (arg.startsWith("--dialog="))
      dialog = arg.mid(9).toLower();
    else if (file.isEmpty())
      file = arg;
  }
  if (!file.isEmpty()) main_->OpenFile(file.toStdString());
  static const std::map<QString, void (CMainDlg::*)()> commands = {
      {"galaxy", &CMainDlg::OnGalaxy},     {"planet", &CMainDlg::OnPlanet}, {"region", &CMainDlg::OnRegion},
      {"players", &CMainDlg::OnPlayers},   {"ships", &CMainDlg::OnShips},   {"ship", &CMainDlg::OnShipEditor},
      {"settings", &CMainDlg::OnSettings}, {"about", &CMainDlg::OnAbout}};
  if (auto it = commands.find(dialog); it != commands.end()) {
    CMainDlg* window = main_.get();
    auto command = it->second;
    QTimer::singleShot(0, window, [window, command] { (window->*command)(); });
  }
  return true;
}

int CEditorApp::Run() {
  if (!main_ && !InitInstance()) return 1;
  main_->exec();
  return 0;
}

}  // namespace q3
