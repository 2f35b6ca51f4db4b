#pragma once
#include <QDialog>

namespace q3 {

// "About": the program's three lines and an OK button.
class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace q3
