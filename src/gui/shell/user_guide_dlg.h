#pragma once
// Help -> User Guide: a short guide to the editor, built into the program, in a window of its
// own that can stay open beside the main window.
#include <QDialog>

class QTextBrowser;

namespace q3 {

// The guide's text (Markdown).
extern const char* const kUserGuide;

class CUserGuideDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CUserGuideDlg(QWidget* parent = nullptr);
  QTextBrowser* Text() const { return text_; }

 private:
  QTextBrowser* text_ = nullptr;
};

}  // namespace q3
