// q3edit [FILE] [--dialog NAME]: the desktop editor, opening FILE when one is given.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <clocale>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/main_commands.h"
#include "gui/shell/editor_app.h"
#include "gui/widgets/editor_style.h"
#include "platform/native.h"

namespace {

void PrintHelp(std::ostream& out) {
  out << "Usage: q3edit [FILE] [--dialog NAME]\n"
         "\n"
      << q3::kProgramTitle << " " << q3::kProgramVersion
      << ": edits a savegame (*.GAM); FILE is opened at start.\n"
         "\n"
         "Options:\n"
         "  --dialog NAME  once the window shows, open galaxy, players, ships, settings or about\n"
         "                 (ship: the Ship Editor on the first design)\n"
         "  --help         show this text and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "The game's installation folder comes from Q3EDIT_GAME_DIR, else the Wine registry,\n"
         "else the folder chosen in Edit -> Settings.\n";
}

// --help and --version answer on the terminal without opening a window (or needing a display).
bool AnswerInfoOption(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::cout << "q3edit " << q3::kProgramVersion << '\n';
      return true;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintHelp(std::cout);
      return true;
    }
  }
  return false;
}

// A mistake on the command line: named, then the help; exit code 2.
int Refuse(const std::string& error) {
  std::cerr << "q3edit: " << error << "\n\n";
  PrintHelp(std::cerr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  q3::UseParentConsole();
  if (AnswerInfoOption(argc, argv)) return 0;
  // Answered before Qt starts: without a display Qt would end the program before naming it.
  if (const auto start = q3::ParseStartArguments(q3::WithoutQtOptions({argv + 1, argv + argc})); !start.error.empty())
    return Refuse(start.error);
  QApplication app(argc, argv);
  q3::UseEditorStyle();
  // Qt takes the desktop's locale; the core reads and writes numbers (export.log, the number
  // boxes) the C way, with a decimal point, whatever the desktop language.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setOrganizationName("q3edit");
  QApplication::setApplicationName("q3edit");
  // Every window shows the application icon; its sizes are built into the program.
  QIcon icon;
  for (const QFileInfo& png : QDir(QStringLiteral(":/icons")).entryInfoList()) icon.addFile(png.filePath());
  QApplication::setWindowIcon(icon);
  q3::StartOptions options;
  options.arguments = QApplication::arguments();
  options.arguments.removeFirst();
  // What Qt left is q3edit's; an option of Qt's that this platform does not take is a mistake
  // too, not a file to open.
  std::vector<std::string> arguments;
  for (const QString& arg : options.arguments) arguments.push_back(arg.toStdString());
  if (const auto start = q3::ParseStartArguments(arguments); !start.error.empty()) return Refuse(start.error);
  q3::CEditorApp editor(std::move(options));
  return editor.Run();
}
