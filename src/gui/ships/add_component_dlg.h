#pragma once
// "Add Component": which kind of component to add.
#include <QDialog>

class QListWidget;

namespace q3 {

class CAddComponentDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAddComponentDlg(QWidget* parent = nullptr);
  // The chosen position in the kind table's "Add Component" order; -1 before a choice.
  int Chosen() const { return chosen_; }

 public Q_SLOTS:
  void OnOk();

 private:
  QListWidget* list_;
  int chosen_ = -1;
};

}  // namespace q3
