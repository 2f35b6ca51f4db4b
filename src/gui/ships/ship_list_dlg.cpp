/*
 * Lists one player's ship designs and lets the user edit, export or import the selected one. The
 * player combo and the obsolete filter both refill the list through FillDesigns. Each line carries
 * its design index under Qt::UserRole, and Edit, Export and Import read it back through
 * SelectedDesign to find the design's location in the player's slot. After a successful edit or
 * import, ShowName rewrites only that line and reselects it, and changed_ records that the
 * document was altered.
 */
#include "gui/ships/ship_list_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/ships/component_dialogs.h"
#include "gui/ships/ship_editor_dlg.h"
#include "gui/widgets/game_text_qt.h"
#include "platform/native.h"
#include "save/ship_design.h"
#include "ships/design_file.h"
#include "ships/ship_list.h"

namespace q3 {

namespace {

// With autoDefault off, a button does not become the dialog's default when it has focus, so Enter
// does not press it.
QPushButton* Button(const char* text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

CShipListDlg::CShipListDlg(Document& doc, ShipListServices services, int slot, QWidget* parent)
    : QDialog(parent), doc_(doc), services_(std::move(services)) {
  setWindowTitle("Ship List");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Player", this));
  player_ = new QComboBox(this);
  player_->setObjectName("player");
  const int n = doc.PlayerCount();
  for (int s = 0; s < n; ++s) player_->addItem(GameTextToQString(doc.players.slots[std::size_t(s)].name));
  // The combo thus holds n player entries plus one more, and "Guardian" sits at index n.
  if (n >= 0) player_->addItem("Guardian");
  top->addWidget(player_, 1);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  designs_ = new QListWidget(this);
  designs_->setObjectName("designs");
  middle->addWidget(designs_, 1);
  auto* side = new QVBoxLayout;
  auto* edit = Button("Edit", "edit", this);
  auto* add = Button("Add", "add", this);
  auto* del = Button("Delete", "delete", this);
  auto* import = Button("Import", "import", this);
  auto* exportButton = Button("Export", "export", this);
  add->setEnabled(false);
  del->setEnabled(false);
  for (auto* b : {edit, add, del, import, exportButton}) side->addWidget(b);
  side->addStretch(1);
  filter_ = new QCheckBox("Filter Obsolete", this);
  filter_->setObjectName("filterObsolete");
  side->addWidget(filter_);
  auto* close = Button("Close", "close", this);
  side->addWidget(close);
  middle->addLayout(side);
  layout->addLayout(middle);

  // The slot is clamped to 0..n, so index n (Guardian) can be chosen. For example, slot 7 with 4
  // players gives 4, and slot 1 with 0 players gives 0. The index is set before the connects
  // below, so only the explicit FillDesigns call fills the list.
  player_->setCurrentIndex(std::clamp(slot, 0, std::max(n, 0)));
  FillDesigns();
  connect(player_, &QComboBox::currentIndexChanged, this, [this](int) { FillDesigns(); });
  connect(filter_, &QCheckBox::clicked, this, [this](bool) { FillDesigns(); });
  connect(designs_, &QListWidget::itemDoubleClicked, this, &CShipListDlg::OnEdit);
  connect(edit, &QPushButton::clicked, this, &CShipListDlg::OnEdit);
  connect(exportButton, &QPushButton::clicked, this, &CShipListDlg::OnExport);
  connect(import, &QPushButton::clicked, this, &CShipListDlg::OnImport);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

int CShipListDlg::Slot() const { return player_->currentIndex(); }

void CShipListDlg::FillDesigns() {
  // Repaints stay off while the list is cleared and refilled, so the widget redraws once rather
  // than once per item.
  designs_->setUpdatesEnabled(false);
  designs_->clear();
  const int s = Slot();
  // A line is listed only when players.slots has an entry at the chosen index; otherwise, as may
  // happen for Guardian, the list stays empty.
  if (s >= 0 && std::size_t(s) < doc_.players.slots.size())
    for (const auto& d : ListDesigns(doc_.image, doc_.players.slots[std::size_t(s)], filter_->isChecked())) {
      auto* item = new QListWidgetItem(GameTextToQString(d.name), designs_);
      // The design's index within the slot, not the row, is stored here, because filtering leaves
      // rows and indices out of step.
      item->setData(Qt::UserRole, qulonglong(d.index));
    }
  // A design is selected from the start, so Edit, Export and Import act at once.
  if (designs_->count() > 0) designs_->setCurrentRow(0);
  designs_->setUpdatesEnabled(true);
}

int CShipListDlg::SelectedDesign() const {
  const auto* item = designs_->currentItem();
  // A current item that is not selected counts as no selection, and -1 is returned.
  if (!item || !item->isSelected()) return -1;
  return int(item->data(Qt::UserRole).toULongLong());
}

// The design is read again from the image. If the read fails, the line keeps its old text. Slot()
// and index must be valid, because they are used without checks.
void CShipListDlg::ShowName(int row, std::size_t index) {
  // The line keeps its place and its design; the list is not filtered again.
  const auto& location = doc_.players.slots[std::size_t(Slot())].designs[index];
  if (auto read = ReadDesignAt(doc_.image, location))
    designs_->item(row)->setText(GameTextToQString(read->design.name));
  designs_->setCurrentRow(row);
}

void CShipListDlg::OnEdit() {
  const int index = SelectedDesign();
  if (index < 0) return;
  const int row = designs_->currentRow();
  CShipEditorDlg editor(doc_, std::size_t(Slot()), std::size_t(index), this, services_.sink, services_.config);
  // Nothing is marked when the design could not be loaded or when the editor ended without being
  // applied.
  if (!editor.Loaded() || RunDialog(editor) != kDialogApplied) return;
  changed_ = true;
  ShowName(row, std::size_t(index));
}

// Selects row 0 and then behaves exactly as if the user had pressed Edit.
void CShipListDlg::EditFirstDesign() {
  if (designs_->count() == 0) return;
  designs_->setCurrentRow(0);
  OnEdit();
}

void CShipListDlg::OnExport() {
  const int index = SelectedDesign();
  if (index < 0) return;
  const auto& location = doc_.players.slots[std::size_t(Slot())].designs[std::size_t(index)];
  const auto read = ReadDesignAt(doc_.image, location);
  if (!read) return;
  const std::string path =
      services_.dialogs->SaveShipDesign(this, ExportFileName(services_.installFolder, read->design.name));
  if (path.empty()) return;
  // services_.sink is dereferenced here, so it must be set whenever Export is reachable.
  ExportDesign(doc_.image, location, path, doc_.path, *services_.sink);
}

void CShipListDlg::OnImport() {
  const int index = SelectedDesign();
  // Import also needs the design section's offset in the image; without it, nothing happens.
  if (index < 0 || !doc_.players.sectionOffset) return;
  const int row = designs_->currentRow();
  const std::string path = services_.dialogs->OpenShipDesign(this, ShipFileFolder(services_.installFolder));
  if (path.empty()) return;
  // The design goes for good: the user confirms which one and with what.
  const std::string file = Utf8FromPath(PathFromUtf8(path).filename());
  if (!services_.dialogs->AskReplaceDesign(this, designs_->currentItem()->text().toStdString(), file)) return;
  auto& location = doc_.players.slots[std::size_t(Slot())].designs[std::size_t(index)];
  // On failure, the sink has been given the reason and neither edited nor changed_ is set.
  if (!ImportDesignFile(doc_.image, *doc_.players.sectionOffset, location, path, *services_.sink)) return;
  doc_.edited = true;
  changed_ = true;
  ShowName(row, std::size_t(index));
}

}  // namespace q3
