#pragma once
// "Ship Editor": one design of one player. Every rule is the core's ShipEditor; the dialog
// shows its lists, lines, details and totals and forwards each event to it.
#include <QDialog>
#include <array>
#include <optional>

#include "app/config.h"
#include "app/document.h"
#include "gui/shell/message_box.h"
#include "ships/ship_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;

namespace q3 {

class CShipEditorDlg : public QDialog {
  Q_OBJECT
 public:
  // sink: where a weapon dialog reports a weapon table it cannot load (message boxes when null);
  // config: where each weapon dialog finds its table when it opens (none without it).
  CShipEditorDlg(Document& doc, std::size_t slot, std::size_t index, QWidget* parent = nullptr,
                 MessageSink* sink = nullptr, const Configuration* config = nullptr);
  // False when the design could not be read; the dialog then has nothing to show.
  bool Loaded() const { return editor_.has_value(); }
  ShipEditor& Editor() { return *editor_; }

 public Q_SLOTS:
  void OnEdit();
  void OnAdd();
  void OnDelete();
  void OnOk();

 private:
  void Build();
  void ShowLines(int select);
  void ShowDetails();
  void ShowTotals();
  WeaponTablePaths WeaponTables() const;

  Document& doc_;
  MessageBoxSink boxes_;
  MessageSink& sink_;
  const Configuration* config_;
  std::size_t slot_, index_;
  std::optional<ShipEditor> editor_;

  QLineEdit* name_ = nullptr;
  std::array<QComboBox*, 4> hullLists_{};  // in HullList order
  QComboBox* role_ = nullptr;
  QCheckBox* obsolete_ = nullptr;
  QListWidget* components_ = nullptr;
  std::array<QLabel*, 12> details_{};  // label and value of rows 1..6
  QLabel* cost_ = nullptr;
  QLabel* capacity_ = nullptr;
  QProgressBar* capacityBar_ = nullptr;
};

}  // namespace q3
