#include "gui/shell/diff_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace q3 {

namespace {
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
}  // namespace

CDiffDlg::CDiffDlg(const QString& title, const std::vector<Difference>& differences, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  resize(720, 480);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      differences.empty() ? QString("No differences") : QString("%1 differences").arg(differences.size()), this));
  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(4);
  tree_->setHeaderLabels({"Where", "What", "Before", "After"});
  tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  QTreeWidgetItem* group = nullptr;
  for (const auto& d : differences) {
    if (!group || group->text(0) != Text(d.area)) {
      group = new QTreeWidgetItem(tree_, {Text(d.area)});
      group->setExpanded(true);
    }
    new QTreeWidgetItem(group, {Text(d.item), Text(d.field), Text(d.before), Text(d.after)});
  }
  layout->addWidget(tree_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

}  // namespace q3
