#pragma once
// The differences between the loaded savegame and another one, grouped by area.
#include <QDialog>
#include <vector>

#include "app/diff.h"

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

}  // namespace q3
