// The GUI suite's main: Qt's offscreen platform is chosen before the application exists, so
// the tests (and their discovery at build time) need no display.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>

#include "gui/widgets/editor_style.h"

namespace {
// The offscreen platform says so whenever a window asks for what it cannot do; that is noise.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("This plugin does not support")) return;
  qt_message_output(type, context, message);
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef _WIN32
  // Windows has no font folder for the offscreen platform: the build puts one beside the suite.
  if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR") && argc > 0) {
    const auto fonts = std::filesystem::absolute(argv[0]).parent_path() / "fonts";
    qputenv("QT_QPA_FONTDIR", QString::fromStdWString(fonts.wstring()).toLocal8Bit());
  }
#endif
  qInstallMessageHandler(QuietOffscreenNotes);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  q3::UseEditorStyle();  // as the program runs
  QApplication::setOrganizationName("q3edit-tests");
  QApplication::setApplicationName("q3edit-tests");
  return RUN_ALL_TESTS();
}
