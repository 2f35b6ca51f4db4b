/*
 * Implements the Qt answers to the UserDialogs questions: file choosers for savegames, ship design
 * files, map images and JSON documents, message boxes for unsaved edits, files changed on disk and
 * design replacement, and a game folder picker. Each file chooser builds a QFileDialog on the
 * stack, sets it up, runs it modally with exec() and returns the first selected path as a
 * std::string. A cancelled dialog, or one accepted with nothing selected, gives an empty string,
 * so callers read an empty result as no choice. Every file chooser here uses Qt's own dialog
 * widget; only the folder picker goes through Qt's static helper.
 */
#include "gui/shell/user_dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace q3 {

// The title comes from kProgramTitle, and an empty folder leaves the starting directory to Qt.
// Open mode accepts only an existing file, while save mode accepts any name, including a new one.
void ConfigureSavegameDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const std::string& folder) {
  dialog.setWindowTitle(QString::fromUtf8(kProgramTitle.data(), qsizetype(kProgramTitle.size())));
  if (!folder.empty()) dialog.setDirectory(QString::fromStdString(folder));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Qt's own dialog on every system, so that "*.GAM" also lists "game1.gam": its name filter
  // follows the model's case sensitivity, which we switch off.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Clearing only this flag with a bitwise AND of its complement keeps every other filter flag the
  // dialog already had.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  // A replaced savegame is kept as ".bak", so overwriting needs no extra question.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilter(QString::fromLatin1(kSavegameFilter));
}

namespace {

// Both savegame directions share this runner. An accepted dialog with an empty selection counts as
// Cancel, so the caller only ever gets a real path or an empty string.
std::string RunFileDialog(QWidget* parent, const std::string& folder, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  ConfigureSavegameDialog(dialog, mode, folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

std::string QtUserDialogs::OpenSavegame(QWidget* parent, const std::string& folder) {
  return RunFileDialog(parent, folder, QFileDialog::AcceptOpen);
}

std::string QtUserDialogs::SaveSavegame(QWidget* parent, const std::string& folder) {
  return RunFileDialog(parent, folder, QFileDialog::AcceptSave);
}

namespace {

// The ship file dialogs: "*.SHP" whatever the letter case, no extension added, no question
// before an existing file is replaced.
std::string RunShipFileDialog(QWidget* parent, const std::string& start, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(parent);
  dialog.setWindowTitle(QString::fromUtf8(kProgramTitle.data(), qsizetype(kProgramTitle.size())));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  // This filter text is fixed here rather than taken from kSavegameFilter. Because of the flag
  // cleared just above, "ship1.shp" is listed as well as "SHIP1.SHP".
  dialog.setNameFilter(QStringLiteral("Quorvane 3 Ship File (*.SHP)"));
  // When saving, start is a proposed file path that is preselected so the user can just confirm
  // it; when opening, it is only the folder to start in. An empty start leaves both to Qt.
  if (!start.empty()) {
    if (mode == QFileDialog::AcceptSave)
      dialog.selectFile(QString::fromStdString(start));
    else
      dialog.setDirectory(QString::fromStdString(start));
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

}  // namespace

std::string QtUserDialogs::SaveShipDesign(QWidget* parent, const std::string& proposed) {
  return RunShipFileDialog(parent, proposed, QFileDialog::AcceptSave);
}

std::string QtUserDialogs::OpenShipDesign(QWidget* parent, const std::string& folder) {
  return RunShipFileDialog(parent, folder, QFileDialog::AcceptOpen);
}

std::string QtUserDialogs::SaveMapImage(QWidget* parent) {
  // The default suffix applies when the user types a bare name, so "galaxy" is saved as
  // "galaxy.png" unless the filter is changed.
  QFileDialog dialog(parent, QStringLiteral("Save Map Image"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  const QString png = QStringLiteral("PNG image (*.png)"), svg = QStringLiteral("SVG image (*.svg)");
  dialog.setNameFilters({png, svg});
  dialog.setDefaultSuffix(QStringLiteral("png"));
  // The suffix follows the chosen kind, so a bare name gets the picture it asked for.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, svg](const QString& filter) {
    dialog.setDefaultSuffix(filter == svg ? QStringLiteral("svg") : QStringLiteral("png"));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

namespace {
// Shared JSON chooser. "All files (*)" is offered too, yet a bare name still gets ".json"
// appended. Only open mode is restricted to existing files; save mode keeps Qt's default file
// mode.
std::string ChooseJson(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode, const std::string& start) {
  QFileDialog dialog(parent, title);
  dialog.setAcceptMode(mode);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters({QStringLiteral("JSON document (*.json)"), QStringLiteral("All files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("json"));
  if (mode == QFileDialog::AcceptOpen) dialog.setFileMode(QFileDialog::ExistingFile);
  if (!start.empty()) {
    const QString path = QString::fromStdString(start);
    if (mode == QFileDialog::AcceptSave)
      dialog.selectFile(path);
    else
      dialog.setDirectory(path);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}
}  // namespace

std::string QtUserDialogs::SaveJson(QWidget* parent, const std::string& proposed) {
  return ChooseJson(parent, QStringLiteral("Export as JSON"), QFileDialog::AcceptSave, proposed);
}

std::string QtUserDialogs::OpenJson(QWidget* parent, const std::string& folder) {
  return ChooseJson(parent, QStringLiteral("Apply Changes from File"), QFileDialog::AcceptOpen, folder);
}

// Save is the default button, so Enter saves. Any other result, such as Escape or closing the
// window, falls to the default branch and means Cancel.
UnsavedChoice QtUserDialogs::AskSaveChanges(QWidget* parent, const std::string& fileName) {
  QMessageBox box(QMessageBox::Question, QString::fromUtf8(kProgramTitle.data(), qsizetype(kProgramTitle.size())),
                  QStringLiteral("Save the changes to %1?").arg(QString::fromStdString(fileName)),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedChoice::Save;
    case QMessageBox::Discard:
      return UnsavedChoice::Discard;
    default:
      return UnsavedChoice::Cancel;
  }
}

// No is the default, so Enter leaves the file on disk; only an explicit Yes returns true.
bool QtUserDialogs::AskOverwriteChanged(QWidget* parent, const std::string& fileName) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle.data(), qsizetype(kProgramTitle.size())),
                  QStringLiteral("%1 was changed by another program since it was opened or saved here.\n\n"
                                 "Overwrite it with the edits made here?")
                      .arg(QString::fromStdString(fileName)),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// Unlike the other boxes, this one is titled "Import" instead of the program title. No is the
// default and only Yes returns true.
bool QtUserDialogs::AskReplaceDesign(QWidget* parent, const std::string& design, const std::string& file) {
  QMessageBox box(QMessageBox::Question, "Import",
                  QStringLiteral("Replace the design \"%1\" with the ship design file \"%2\"?")
                      .arg(QString::fromStdString(design), QString::fromStdString(file)),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// A cancelled folder dialog returns an empty QString, which converts to the empty string that the
// interface uses for Cancel.
std::string QtUserDialogs::ChooseGameFolder(QWidget* parent, const std::string& start) {
  return QFileDialog::getExistingDirectory(parent, "Game folder", QString::fromStdString(start)).toStdString();
}

}  // namespace q3
