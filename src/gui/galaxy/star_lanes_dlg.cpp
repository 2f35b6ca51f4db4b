/*
 * Shows the systems the GalaxyEditor offers as starlane targets from its current system, each with
 * its "Existing" text, and passes the chosen row to the editor's EditLane. Each row carries its
 * system index in column 0's UserRole data, which is how Fill, SelectTarget, the header-click sort
 * and accept find rows. The list is first filled in the editor's own order. Clicking a header
 * refills it sorted by name and keeps the selected system. OK and double-click both go through
 * accept, which closes the dialog only on results that end the edit.
 */
#include "gui/galaxy/star_lanes_dlg.h"
#include "gui/widgets/game_text_qt.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "galaxy/galaxy_editor.h"

namespace q3 {

CStarLanesDlg::CStarLanesDlg(GalaxyEditor& editor, int oldEnd, QWidget* parent)
    : QDialog(parent), editor_(editor), oldEnd_(oldEnd) {
  setWindowTitle("Starlane");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Origin", this));
  auto* origin = new QLineEdit(this);
  origin->setObjectName("origin");
  origin->setReadOnly(true);
  // Origin stays empty when the editor has no current system.
  if (editor.Current() >= 0) origin->setText(GameTextToQString(editor.System(editor.Current()).name));
  layout->addWidget(origin);

  list_ = new QTreeWidget(this);
  list_->setObjectName("systems");
  list_->setHeaderLabels({"System", "Existing"});
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->header()->setSectionsClickable(true);
  list_->setMinimumSize(300, 320);
  layout->addWidget(list_);
  // Every header click sorts by name, whichever column was clicked. The selected system is read
  // first because Fill clears the list and loses the selection; keep is -1 when no row was
  // selected.
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this] {
    const int keep = list_->currentItem() ? list_->currentItem()->data(0, Qt::UserRole).toInt() : -1;
    std::vector<int> order;
    for (const auto& t : editor_.StarlaneTargets()) order.push_back(t.system);
    SortSystemsByName(editor_.Galaxy(), order);
    Fill(order);
    if (keep >= 0) SelectTarget(keep);
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });

  auto* buttons = new QDialogButtonBox(this);
  // Text-only buttons: the style's stock icons cost an image decode at every opening.
  buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &CStarLanesDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CStarLanesDlg::reject);
  layout->addWidget(buttons);

  // The first fill keeps the order of StarlaneTargets, unsorted.
  std::vector<int> order;
  for (const auto& t : editor_.StarlaneTargets()) order.push_back(t.system);
  Fill(order);
  // When a lane is being edited, its present far end starts selected; if that system is not a
  // target, no row matches and nothing is selected.
  if (oldEnd_ >= 0) SelectTarget(oldEnd_);
}

void CStarLanesDlg::Fill(const std::vector<int>& order) {
  list_->clear();
  // Each system in order is looked up in a fresh target list: systems that are not targets are
  // skipped, and targets missing from order get no row.
  const auto targets = editor_.StarlaneTargets();
  for (int system : order) {
    auto it = std::find_if(targets.begin(), targets.end(), [system](const auto& t) { return t.system == system; });
    if (it == targets.end()) continue;
    auto* item = new QTreeWidgetItem(
        list_, {GameTextToQString(editor_.System(system).name), QString::fromStdString(it->existing)});
    item->setData(0, Qt::UserRole, system);
  }
}

void CStarLanesDlg::SelectTarget(int system) {
  // A linear scan where the first matching row wins; with no match the current row is left as it
  // was.
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    auto* item = list_->topLevelItem(i);
    if (item->data(0, Qt::UserRole).toInt() != system) continue;
    list_->setCurrentItem(item);
    list_->scrollToItem(item);
    return;
  }
}

void CStarLanesDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Widths are set after the base showEvent, so the viewport has its real width: a 360-pixel
  // viewport gives column 0 195 pixels (200 - 5) and column 1 123 (120 + 3).
  const int w = list_->viewport()->width();
  list_->setColumnWidth(0, 5 * w / 9 - 5);
  list_->setColumnWidth(1, w / 3 + 3);
}

void CStarLanesDlg::accept() {
  // Without a selected row there is no target: OK does nothing rather than guess one.
  const auto* item = list_->currentItem();
  if (!item) return;
  const auto result = editor_.EditLane(oldEnd_, item->data(0, Qt::UserRole).toInt());
  if (result == LaneEditResult::Duplicate || result == LaneEditResult::ListFull) return;  // stays open
  // Only Ok accepts; Unchanged and any other result close through reject.
  if (result == LaneEditResult::Ok)
    QDialog::accept();
  else if (result == LaneEditResult::Unchanged)
    reject();  // nothing to apply
  else
    reject();
}

}  // namespace q3
