// q3edit [FILE]: the desktop editor, opening FILE when one is given.
#include <QApplication>

#include "app/gui/editor_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("q3edit");
  QApplication::setApplicationName("q3edit");
  q3::StartOptions options;
  options.arguments = QApplication::arguments();
  options.arguments.removeFirst();
  q3::CEditorApp editor(std::move(options));
  return editor.Run();
}
