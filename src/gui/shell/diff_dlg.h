#pragma once
// The differences between the loaded savegame and another one, grouped by area; and the changes
// a JSON document would make (or the faults that refuse it) before they are applied.
#include <QDialog>
#include <vector>

#include "app/apply.h"
#include "app/diff.h"

class QPushButton;
class QTreeWidget;

namespace q3 {

class CDiffDlg : public QDialog {
  Q_OBJECT
 public:
  CDiffDlg(const QString& title, const std::vector<Difference>& differences, QWidget* parent = nullptr);
  QTreeWidget* Tree() const { return tree_; }

 private:
  QTreeWidget* tree_ = nullptr;
};

// Apply Changes from File: the changes, grouped as Compare with Backup groups them, with Apply
// and Cancel; or the faults, each at its place in the document, with Close only.
class CApplyDlg : public QDialog {
  Q_OBJECT
 public:
  CApplyDlg(const QString& title, const std::vector<Difference>& changes, QWidget* parent = nullptr);
  CApplyDlg(const QString& title, const std::vector<ApplyFault>& faults, QWidget* parent = nullptr);
  QTreeWidget* Tree() const { return tree_; }
  // Null when the document is refused.
  QPushButton* ApplyButton() const { return apply_; }

 private:
  QTreeWidget* tree_ = nullptr;
  QPushButton* apply_ = nullptr;
};

}  // namespace q3
