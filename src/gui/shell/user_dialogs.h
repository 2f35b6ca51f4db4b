#pragma once
// The questions the main window asks the user: which savegame to open, where to save it, and
// what to do with unsaved edits. Tests replace them with scripted answers.
#include <QFileDialog>
#include <QWidget>
#include <string>

#include "app/main_commands.h"

namespace q3 {

// The file dialogs' filter; names match it whatever their letter case.
inline constexpr char kSavegameFilter[] = "Quorvane 3 Savegame File (*.GAM)";

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // The chosen path; empty when the user cancelled. folder may be empty (the dialog's choice).
  virtual std::string OpenSavegame(QWidget* parent, const std::string& folder) = 0;
  virtual std::string SaveSavegame(QWidget* parent, const std::string& folder) = 0;
  // Asked before a document with unsaved edits is closed or replaced.
  virtual UnsavedChoice AskSaveChanges(QWidget* parent, const std::string& fileName) = 0;
  // Asked before Save replaces a file that changed on disk since it was opened or saved here;
  // true to overwrite it.
  virtual bool AskOverwriteChanged(QWidget* parent, const std::string& fileName) = 0;
  // Edit -> Settings' Browse: the game's installation folder; empty when cancelled.
  virtual std::string ChooseGameFolder(QWidget* /*parent*/, const std::string& /*start*/) { return {}; }
  // Ship design files (*.SHP) for the Ship List's Export and Import; empty when cancelled.
  virtual std::string SaveShipDesign(QWidget*, const std::string& /*proposed*/) { return {}; }
  virtual std::string OpenShipDesign(QWidget*, const std::string& /*folder*/) { return {}; }
  // Asked before Import puts a ship design file in place of a design; true to replace it.
  virtual bool AskReplaceDesign(QWidget*, const std::string& /*design*/, const std::string& /*file*/) { return true; }
  // The galaxy dialog's "Save Map Image...": a PNG or SVG file; empty when cancelled.
  virtual std::string SaveMapImage(QWidget*) { return {}; }
  // Export as JSON and Apply Changes from File: a JSON document; empty when cancelled.
  virtual std::string SaveJson(QWidget*, const std::string& /*proposed*/) { return {}; }
  virtual std::string OpenJson(QWidget*, const std::string& /*folder*/) { return {}; }
};

// Qt's own open or save dialog for savegames: the filter above, matched without regard to case,
// starting in folder.
void ConfigureSavegameDialog(QFileDialog& dialog, QFileDialog::AcceptMode mode, const std::string& folder);

class QtUserDialogs : public UserDialogs {
 public:
  std::string OpenSavegame(QWidget* parent, const std::string& folder) override;
  std::string SaveSavegame(QWidget* parent, const std::string& folder) override;
  UnsavedChoice AskSaveChanges(QWidget* parent, const std::string& fileName) override;
  bool AskOverwriteChanged(QWidget* parent, const std::string& fileName) override;
  std::string ChooseGameFolder(QWidget* parent, const std::string& start) override;
  std::string SaveShipDesign(QWidget* parent, const std::string& proposed) override;
  std::string OpenShipDesign(QWidget* parent, const std::string& folder) override;
  bool AskReplaceDesign(QWidget* parent, const std::string& design, const std::string& file) override;
  std::string SaveMapImage(QWidget* parent) override;
  std::string SaveJson(QWidget* parent, const std::string& proposed) override;
  std::string OpenJson(QWidget* parent, const std::string& folder) override;
};

}  // namespace q3
