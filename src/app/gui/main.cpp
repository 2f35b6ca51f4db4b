// q3edit [FILE]: the desktop editor, opening FILE when one is given.
#include <QApplication>
#include <clocale>

#include "app/gui/editor_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Qt takes the desktop's locale; the core reads and writes numbers (export.log, the number
  // boxes) the C way, with a decimal point, whatever the desktop language.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setOrganizationName("q3edit");
  QApplication::setApplicationName("q3edit");
  q3::StartOptions options;
  options.arguments = QApplication::arguments();
  options.arguments.removeFirst();
  q3::CEditorApp editor(std::move(options));
  return editor.Run();
}
