#pragma once
// "Player Editor": names, colours and flags of the players, and the way into the race editor.
// The order in which the widgets' values reach the slots is the core's PlayerEditor.
#include <QDialog>
#include <memory>

#include "app/config.h"
#include "app/document.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "players/player_editor.h"

class QComboBox;
class QListWidget;

namespace q3 {

class CColourComboBox;

class CPlayerEditorDlg : public QDialog {
  Q_OBJECT
 public:
  CPlayerEditorDlg(Document& doc, const Configuration& config, MessageSink& sink, Profile* profile,
                   QWidget* parent = nullptr);
  ~CPlayerEditorDlg() override;

  static constexpr int kApplied = 1024;  // the result code of OK

  void accept() override;
  // Whether a race editor applied a change (the document changed even after Cancel).
  bool RaceChanged() const { return raceChanged_; }
  const PlayerEditor& Editor() const { return editor_; }

 public Q_SLOTS:
  void OnEdit();

 private:
  void Refresh();

  Document& doc_;
  const Configuration& config_;
  MessageSink& sink_;
  Profile* profile_;
  PlayerEditor editor_;
  bool raceChanged_ = false;

  QComboBox* player_ = nullptr;
  CColourComboBox* colour_ = nullptr;
  QComboBox* flag_ = nullptr;
  QListWidget* races_ = nullptr;
};

}  // namespace q3
