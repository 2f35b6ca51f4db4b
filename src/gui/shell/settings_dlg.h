#pragma once
// Edit -> Settings: which archive (or loose file) each of the ten reference-data files is read
// from. The choices and Settings.ini belong to the core's SettingsDialogModel.
#include <QDialog>

#include "app/config.h"
#include "gui/shell/user_dialogs.h"
#include "platform/messages.h"
#include "platform/profile.h"

class QComboBox;
class QLineEdit;
class QListWidget;

namespace q3 {

class CSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  // dialogs asks for the game folder (Browse; null: Qt's folder dialog); a folder chosen there
  // is kept in profile (null: not kept) for the runs where nothing else names the game folder.
  CSettingsDlg(Configuration& config, MessageSink& sink, QWidget* parent = nullptr, UserDialogs* dialogs = nullptr,
               Profile* profile = nullptr);

  void accept() override;

 private:
  void ShowCandidates();
  void Browse();
  // A folder typed into the Game folder box counts as one chosen with Browse.
  void TakeTypedFolder();

  Configuration& config_;
  MessageSink& sink_;
  SettingsDialogModel model_;
  QComboBox* entries_ = nullptr;
  QListWidget* candidates_ = nullptr;
  QLineEdit* folder_ = nullptr;
  UserDialogs* dialogs_;
  Profile* profile_;
  QtUserDialogs qtDialogs_;
};

}  // namespace q3
