#include "gui/shell/message_box.h"

#include <QMessageBox>

#include "app/document.h"
#include "app/main_commands.h"

namespace q3 {

void MessageBoxSink::Report(std::string_view text) {
  // Every message but the confirmation of a save tells of something that went wrong.
  const auto icon = text == kFileSaved ? QMessageBox::Information : QMessageBox::Warning;
  QMessageBox box(icon, QString::fromUtf8(kProgramTitle.data(), qsizetype(kProgramTitle.size())),
                  QString::fromUtf8(text.data(), qsizetype(text.size())), QMessageBox::Ok, parent_);
  box.exec();
}

void MessageBoxSink::ReportFailure(std::string_view text, std::string_view reason) {
  if (reason.empty()) return Report(text);
  Report(std::string(text) + "\n\n" + std::string(reason));
}

}  // namespace q3
