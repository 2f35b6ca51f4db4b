/*
 * Builds the windows that show savegame differences and what a JSON document would do.
 * DifferenceTree turns an ordered list of differences into a two-level tree of areas and rows;
 * CDiffDlg and the change form of CApplyDlg each place that tree under a summary label. The fault
 * form of CApplyDlg lists faults flat instead. Each dialog keeps its tree in tree_, and CApplyDlg
 * keeps its Apply button in apply_, which is set only by the change form.
 */
#include "gui/shell/diff_dlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace q3 {

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

QTreeWidget* NewTree(QWidget* parent, const QStringList& headings) {
  auto* tree = new QTreeWidget(parent);
  tree->setColumnCount(int(headings.size()));
  tree->setHeaderLabels(headings);
  tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return tree;
}

// One group per area, one row per difference.
QTreeWidget* DifferenceTree(const std::vector<Difference>& differences, QWidget* parent) {
  auto* tree = NewTree(parent, {"Where", "What", "Before", "After"});
  QTreeWidgetItem* group = nullptr;
  for (const auto& d : differences) {
    // A new group starts only when the area differs from the previous row's, so rows must arrive
    // sorted by area: areas A, A, B, A give three groups, the last A separate from the first.
    if (!group || group->text(0) != Text(d.area)) {
      group = new QTreeWidgetItem(tree, {Text(d.area)});
      group->setExpanded(true);
    }
    // Child rows leave the area out, since the group already shows it; the item falls under
    // "Where" and the field under "What".
    new QTreeWidgetItem(group, {Text(d.item), Text(d.field), Text(d.before), Text(d.after)});
  }
  return tree;
}

}  // namespace

CDiffDlg::CDiffDlg(const QString& title, const std::vector<Difference>& differences, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  resize(720, 480);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      differences.empty() ? QString("No differences") : QString("%1 differences").arg(differences.size()), this));
  tree_ = DifferenceTree(differences, this);
  layout->addWidget(tree_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

CApplyDlg::CApplyDlg(const QString& title, const std::vector<Difference>& changes, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  resize(720, 480);
  auto* layout = new QVBoxLayout(this);
  // The label follows the count: 0 gives "changes nothing", 1 the singular form, and 3, for
  // example, "makes 3 changes:".
  layout->addWidget(new QLabel(changes.empty() ? QString("The document changes nothing")
                               : changes.size() == 1 ? QString("Applying the document makes 1 change:")
                                                     : QString("Applying the document makes %1 changes:").arg(changes.size()),
                               this));
  tree_ = DifferenceTree(changes, this);
  layout->addWidget(tree_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  apply_ = buttons->addButton("Apply", QDialogButtonBox::AcceptRole);
  // With no changes Apply is disabled and not the default, so Enter cannot accept an empty
  // application and only Cancel closes the dialog.
  apply_->setEnabled(!changes.empty());
  apply_->setDefault(!changes.empty());
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// The fault form adds no Apply button, so apply_ stays null and only Close, which rejects, ends
// the dialog.
CApplyDlg::CApplyDlg(const QString& title, const std::vector<ApplyFault>& faults, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  resize(720, 480);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QString("The document is refused; nothing was changed. %1:")
          .arg(faults.size() == 1 ? QString("1 fault") : QString("%1 faults").arg(faults.size())),
      this));
  tree_ = NewTree(this, {"Where", "Fault"});
  // Faults have no children, so the expand decoration is dropped and the tree reads as a flat
  // list.
  tree_->setRootIsDecorated(false);
  for (const auto& f : faults)
    new QTreeWidgetItem(tree_, {f.pointer.empty() ? QString("(the document)") : Text(f.pointer), Text(f.message)});
  layout->addWidget(tree_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

}  // namespace q3
