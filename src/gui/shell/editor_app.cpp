/*
 * Starts the editor. WithoutQtOptions strips Qt's own options so the rest of the command line can
 * be judged before Qt starts. CEditorApp wires the services, loads the configuration, shows the
 * main window and acts on the start arguments. Run calls InitInstance when no main window exists
 * yet, then runs the window until it closes. A sink, dialogs or profile given in StartOptions
 * replaces the message-box, Qt dialog and QSettings members.
 */
#include "gui/shell/editor_app.h"

#include <QTimer>
#include <algorithm>
#include <array>
#include <map>
#include <string_view>

namespace q3 {

std::vector<std::string> WithoutQtOptions(const std::vector<std::string>& arguments) {
  // Qt's own options (QGuiApplication, QApplication and the X11 platform), which Qt also takes
  // with two dashes.
  static constexpr std::array<std::string_view, 16> withValue = {"platform",
                                                                 "platformpluginpath",
                                                                 "platformtheme",
                                                                 "plugin",
                                                                 "qwindowgeometry",
                                                                 "qwindowicon",
                                                                 "qwindowtitle",
                                                                 "session",
                                                                 "display",
                                                                 "geometry",
                                                                 "title",
                                                                 "icon",
                                                                 "name",
                                                                 "visual",
                                                                 "style",
                                                                 "stylesheet"};
  static constexpr std::array<std::string_view, 7> flags = {"reverse", "widgetcount", "nograb", "dograb",
                                                            "sync",    "testability", "cmap"};
  static constexpr std::array<std::string_view, 3> joined = {"style=", "stylesheet=", "qmljsdebugger="};
  auto in = [](const auto& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view arg = arguments[i];
    // Everything from "--" on is kept, the "--" included, without being scanned, so a file named
    // like a Qt option can still follow it.
    if (arg == "--") {
      rest.insert(rest.end(), arguments.begin() + std::ptrdiff_t(i), arguments.end());
      break;
    }
    // Dropping one dash makes both spellings alike: "--style" becomes "-style", whose name is
    // "style".
    if (arg.starts_with("--")) arg.remove_prefix(1);
    // A lone "-" is too short to be an option and is kept as an argument.
    if (arg.size() > 1 && arg[0] == '-') {
      const std::string_view name = arg.substr(1);
      if (in(withValue, name)) {
        // For -platform xcb FILE, i moves onto "xcb" here and the loop's ++i onto FILE, so only
        // FILE is kept. A value-taking option given last simply ends the loop.
        ++i;  // and its value
        continue;
      }
      // Flags stand alone; joined forms carry their value after "=": -style=fusion has the name
      // "style=fusion", which starts with "style=" and is dropped.
      if (in(flags, name) ||
          std::any_of(joined.begin(), joined.end(), [name](std::string_view j) { return name.starts_with(j); }))
        continue;
    }
    rest.push_back(arguments[i]);
  }
  return rest;
}

// sink_ points at the test sink when one was given, else at boxes_, the message-box sink this
// object owns.
CEditorApp::CEditorApp(StartOptions options)
    : options_(std::move(options)), sink_(options_.sink ? options_.sink : &boxes_) {}

CEditorApp::~CEditorApp() = default;

bool CEditorApp::InitInstance() {
  MainServices services;
  services.sink = sink_;
  services.dialogs = options_.dialogs ? options_.dialogs : &qtDialogs_;
  services.profile = options_.profile ? options_.profile : &qtProfile_;
  // A pointer to the member, so the main window sees config_ as it is assigned below, after the
  // window was built.
  services.config = &config_;
  main_ = std::make_unique<CMainDlg>(services);
  // Set before the configuration loads, so message boxes raised while loading already have the
  // main window as their parent.
  boxes_.SetParent(main_.get());

  // The game folder stored in the profile is passed alongside the override and working folder;
  // with no stored entry it is an empty string.
  config_ = LoadConfiguration(*sink_, options_.installOverride, options_.workingFolder,
                              services.profile->ReadString(kProfileSection, kGameFolderEntry).value_or(""));
  CheckSlots(config_, *sink_);

  main_->show();
  // q3edit [FILE] [--dialog NAME]: the dialog opens once the window runs, as if chosen from the
  // menu. main() has refused a command line with mistakes before any window was made.
  std::vector<std::string> arguments;
  for (const QString& arg : options_.arguments) arguments.push_back(arg.toStdString());
  const StartArguments start = ParseStartArguments(arguments);
  // The file opens after the window is shown, so its progress window and any report appear over
  // it.
  if (!start.file.empty()) main_->OpenFile(start.file);
  static const std::map<std::string, void (CMainDlg::*)(), std::less<>> commands = {
      {"galaxy", &CMainDlg::OnGalaxy},     {"planet", &CMainDlg::OnPlanet}, {"region", &CMainDlg::OnRegion},
      {"players", &CMainDlg::OnPlayers},   {"ships", &CMainDlg::OnShips},   {"ship", &CMainDlg::OnShipEditor},
      {"settings", &CMainDlg::OnSettings}, {"about", &CMainDlg::OnAbout}};
  // An empty or unknown dialog name matches no entry and opens nothing.
  if (auto it = commands.find(start.dialog); it != commands.end()) {
    CMainDlg* window = main_.get();
    auto command = it->second;
    // The zero-delay timer fires once exec in Run has started the window's event loop, so the
    // editor opens over a visible main window as a menu choice would.
    QTimer::singleShot(0, window, [window, command] { (window->*command)(); });
  }
  return true;
}

int CEditorApp::Run() {
  // InitInstance runs only when it has not already built a window; the exit code is 0 however the
  // window was closed.
  if (!main_ && !InitInstance()) return 1;
  main_->exec();
  return 0;
}

}  // namespace q3
