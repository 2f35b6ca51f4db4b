/*
 * Builds the About window: one label for each entry of kAboutLines, top to bottom, then a button
 * box whose single OK button, in the accept role, closes the dialog through QDialog::accept.
 */
#include "gui/shell/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/main_commands.h"

namespace q3 {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("About");
  auto* layout = new QVBoxLayout(this);
  for (std::string_view line : kAboutLines) {
    layout->addWidget(new QLabel(QString::fromUtf8(line.data(), qsizetype(line.size())), this));
  }
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

}  // namespace q3
