/*
 * Lets the user pick one kind of component to add. The list shows the addText of each
 * AddComponentChoices entry in table order, and OK or a double-click stores the current row and
 * ends the dialog with kDialogApplied. The caller indexes the same choice table with Chosen(), so
 * the row order must match the table order.
 */
#include "gui/ships/add_component_dlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/ships/component_dialogs.h"
#include "ships/component_kinds.h"

namespace q3 {

CAddComponentDlg::CAddComponentDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Add Component");
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("kinds");
  for (const auto& k : AddComponentChoices())
    list_->addItem(QString::fromUtf8(k.addText.data(), qsizetype(k.addText.size())));
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("ok");
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &CAddComponentDlg::OnOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &CAddComponentDlg::OnOk);
  layout->addWidget(buttons);
}

// With no current, selected row nothing happens and the dialog stays open, so Chosen() never
// receives -1 from here. The dialog ends with kDialogApplied (1024) rather than accept(), so
// callers test the same result code as for the component dialogs.
void CAddComponentDlg::OnOk() {
  if (list_->currentRow() < 0 || list_->selectedItems().isEmpty()) return;
  chosen_ = list_->currentRow();
  done(kDialogApplied);
}

}  // namespace q3
