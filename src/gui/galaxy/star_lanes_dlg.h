#pragma once
// Adds a starlane to the galaxy dialog's current system, or moves the far end of one.
#include <QDialog>

class QTreeWidget;

namespace q3 {

class GalaxyEditor;

class CStarLanesDlg : public QDialog {
  Q_OBJECT
 public:
  // oldEnd: the far end of the lane being edited, or -1 to add one.
  CStarLanesDlg(GalaxyEditor& editor, int oldEnd, QWidget* parent = nullptr);

  QTreeWidget* Systems() const { return list_; }
  // Selects the row of a system (tests and the double-click path).
  void SelectTarget(int system);

 public Q_SLOTS:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Fill(const std::vector<int>& order);

  GalaxyEditor& editor_;
  int oldEnd_;
  QTreeWidget* list_ = nullptr;
};

}  // namespace q3
