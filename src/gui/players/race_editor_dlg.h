#pragma once
// "Race Editor": the stock race and the race picks of one player's race record. Every rule is
// the core's RaceEditor; this window shows its state and forwards the clicks.
#include <QDialog>
#include <array>
#include <memory>

#include "app/config.h"
#include "app/document.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "players/race_editor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace q3 {

class CRaceEditorDlg : public QDialog {
  Q_OBJECT
 public:
  CRaceEditorDlg(Document& doc, std::size_t record, int player, const Configuration& config, MessageSink& sink,
                 Profile* profile, QWidget* parent = nullptr);
  ~CRaceEditorDlg() override;

  // Result codes: OK applied the race; Cancel, or the tables could not be read.
  static constexpr int kApplied = 1024;
  static constexpr int kNotApplied = 1023;

  // Ends at once with 1023 when the tables could not be read.
  int exec() override;
  void accept() override;
  void reject() override;

  const RaceEditor* Editor() const { return editor_.get(); }

 private:
  void Build();
  void Refresh();

  Document& doc_;
  std::size_t record_;
  int player_;
  MessageSink& sink_;
  Profile* profile_;
  std::unique_ptr<RaceEditor> editor_;

  QComboBox* race_ = nullptr;
  QListWidget* groups_ = nullptr;
  QGroupBox* frame_ = nullptr;
  std::array<QRadioButton*, kRadioButtons> radios_{};
  std::array<QCheckBox*, kCheckBoxes> checks_{};
  std::array<QLabel*, kCheckBoxes> costs_{};
  QLabel* totalLabel_ = nullptr;
  QLabel* total_ = nullptr;
  QLabel* preview_ = nullptr;
};

}  // namespace q3
