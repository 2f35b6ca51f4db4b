#pragma once
// Edit -> Settings: which archive (or loose file) each of the ten reference-data files is read
// from. The choices and Settings.ini belong to the core's SettingsDialogModel.
#include <QDialog>

#include "app/config.h"
#include "platform/messages.h"

class QComboBox;
class QListWidget;

namespace q3 {

class CSettingsDlg : public QDialog {
  Q_OBJECT
 public:
  CSettingsDlg(Configuration& config, MessageSink& sink, QWidget* parent = nullptr);

  void accept() override;

 private:
  void ShowCandidates();

  Configuration& config_;
  MessageSink& sink_;
  SettingsDialogModel model_;
  QComboBox* entries_ = nullptr;
  QListWidget* candidates_ = nullptr;
};

}  // namespace q3
