// q3edit: the desktop editor.
#include <QApplication>

#include "app/gui/editor_app.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName("q3edit");
  QApplication::setApplicationName("q3edit");
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  q3::CEditorApp editor(arguments);
  return editor.Run();
}
