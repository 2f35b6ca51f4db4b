/*
 * The Ship Editor dialog for one design of one player slot. The constructor opens a ShipEditor on
 * the design at (slot, index) when both are in range, and Build then lays out the name, four hull
 * lists, role, obsolete flag, component list, details grid and totals. Without an editor the OK
 * button is disabled and no signal that uses the editor is connected. Hull and role choices go
 * into editor_ at once, components change through their own dialogs, and each change redraws the
 * list, details and totals from the editor. OK commits the name and obsolete flag to the editor
 * and then writes the design into the document with CommitDesign.
 */
#include "gui/ships/ship_editor_dlg.h"
#include "gui/widgets/game_text_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/ships/add_component_dlg.h"
#include "gui/ships/component_dialogs.h"
#include "gui/ships/weapon_dialogs.h"

namespace q3 {

namespace {

// A short UTF-8 conversion helper, used here for the role names.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // autoDefault is switched off so that Enter does not press Edit, Add or Delete; only OK is made
  // the default button, further down.
  b->setAutoDefault(false);
  return b;
}

// The capacity bar counts in thousandths of the capacity.
constexpr int kBarSteps = 1000;

}  // namespace

// sink_ refers to the caller's sink when one is given, and otherwise to boxes_, which is built on
// this dialog.
CShipEditorDlg::CShipEditorDlg(Document& doc, std::size_t slot, std::size_t index, QWidget* parent, MessageSink* sink,
                               const Configuration* config)
    : QDialog(parent),
      doc_(doc),
      boxes_(this),
      sink_(sink ? *sink : boxes_),
      config_(config),
      slot_(slot),
      index_(index) {
  setWindowTitle("Ship Editor");
  // An out-of-range slot or index leaves editor_ null; Build still runs, so the dialog shows empty
  // controls with OK disabled.
  if (slot < doc.players.slots.size() && index < doc.players.slots[slot].designs.size())
    editor_ = ShipEditor::Open(doc.image, doc.players.slots[slot].designs[index], doc.techs);
  Build();
}

void CShipEditorDlg::Build() {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QGridLayout;
  name_ = new QLineEdit(this);
  WatchNameBox(*name_, int(kMaxDesignName));
  name_->setObjectName("name");
  name_->setMaxLength(int(kMaxDesignName));
  top->addWidget(new QLabel("Ship Name", this), 0, 0);
  top->addWidget(name_, 0, 1, 1, 3);

  constexpr std::array<const char*, 4> labels = {"Ship Type", "Hull Type", "Armor Type", "Armor Thickness"};
  constexpr std::array<const char*, 4> names = {"shipType", "hullType", "armorType", "armorThickness"};
  // The four combos form a two-column grid: combo l goes to row 1 + l/2 and column (l%2)*2. So
  // Ship Type and Hull Type share row 1, and Armor Type and Armor Thickness share row 2.
  for (std::size_t l = 0; l < hullLists_.size(); ++l) {
    hullLists_[l] = new QComboBox(this);
    hullLists_[l]->setObjectName(names[l]);
    top->addWidget(new QLabel(labels[l], this), 1 + int(l / 2), int(l % 2) * 2);
    top->addWidget(hullLists_[l], 1 + int(l / 2), int(l % 2) * 2 + 1);
  }
  role_ = new QComboBox(this);
  role_->setObjectName("role");
  for (auto r : kRoles) role_->addItem(Q(r));
  top->addWidget(new QLabel("Role", this), 3, 0);
  top->addWidget(role_, 3, 1);
  obsolete_ = new QCheckBox("Obsolete", this);
  obsolete_->setObjectName("obsolete");
  top->addWidget(obsolete_, 3, 3);
  layout->addLayout(top);

  auto* middle = new QHBoxLayout;
  auto* componentsBox = new QGroupBox("Components", this);
  auto* componentsLayout = new QVBoxLayout(componentsBox);
  components_ = new QListWidget(componentsBox);
  components_->setObjectName("components");
  componentsLayout->addWidget(components_);
  auto* componentButtons = new QHBoxLayout;
  auto* edit = Button("Edit", "edit", componentsBox);
  auto* add = Button("Add", "add", componentsBox);
  auto* del = Button("Delete", "delete", componentsBox);
  componentButtons->addWidget(edit);
  componentButtons->addWidget(add);
  componentButtons->addWidget(del);
  componentsLayout->addLayout(componentButtons);
  middle->addWidget(componentsBox, 1);

  auto* detailsBox = new QGroupBox("Details", this);
  auto* detailsLayout = new QGridLayout(detailsBox);
  for (std::size_t i = 0; i < details_.size(); ++i) {
    details_[i] = new QLabel(detailsBox);
    details_[i]->setObjectName(QStringLiteral("detail%1").arg(i));
    detailsLayout->addWidget(details_[i], int(i / 2), int(i % 2));
  }
  detailsBox->setMinimumWidth(240);
  middle->addWidget(detailsBox);
  layout->addLayout(middle);

  auto* totals = new QGridLayout;
  cost_ = new QLabel(this);
  cost_->setObjectName("cost");
  capacity_ = new QLabel(this);
  capacity_->setObjectName("capacity");
  capacityBar_ = new QProgressBar(this);
  capacityBar_->setObjectName("capacityBar");
  capacityBar_->setRange(0, kBarSteps);
  capacityBar_->setTextVisible(false);
  totals->addWidget(new QLabel("Cost:", this), 0, 0);
  totals->addWidget(cost_, 0, 1);
  totals->addWidget(new QLabel("Capacity:", this), 1, 0);
  totals->addWidget(capacity_, 1, 1);
  totals->addWidget(capacityBar_, 2, 0, 1, 2);
  layout->addLayout(totals);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* ok = Button("Ok", "ok", this);
  ok->setDefault(true);
  auto* cancel = Button("Cancel", "cancel", this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &CShipEditorDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Return early because every connection below dereferences editor_.
  if (!editor_) {
    ok->setEnabled(false);
    return;
  }

  const TechTable& techs = editor_->Techs();
  for (std::size_t l = 0; l < hullLists_.size(); ++l) {
    const TechList& list = editor_->List(HullList(l));
    for (const auto& n : list.Names(techs)) hullLists_[l]->addItem(GameTextToQString(n));
    hullLists_[l]->setCurrentIndex(list.selected);
    // Each hull choice goes straight into the editor, and the totals are then redrawn from it.
    connect(hullLists_[l], &QComboBox::currentIndexChanged, this, [this, l](int position) {
      editor_->Select(HullList(l), position);
      ShowTotals();
    });
  }
  const ShipDesign& d = editor_->Design();
  // A stored role beyond the kRoles table shows no selection (-1) rather than a wrong name. The
  // index is set before the connect on the next line, so loading the design does not call SetRole.
  role_->setCurrentIndex(d.role < kRoles.size() ? int(d.role) : -1);
  connect(role_, &QComboBox::currentIndexChanged, this, [this](int role) { editor_->SetRole(role); });
  ShowName(*name_, d.name);
  obsolete_->setChecked(d.obsolete != 0);
  // -1 starts with no component row selected.
  ShowLines(-1);
  connect(components_, &QListWidget::currentRowChanged, this, [this](int) { ShowDetails(); });
  connect(components_, &QListWidget::itemDoubleClicked, this, &CShipEditorDlg::OnEdit);
  connect(edit, &QPushButton::clicked, this, &CShipEditorDlg::OnEdit);
  connect(add, &QPushButton::clicked, this, &CShipEditorDlg::OnAdd);
  connect(del, &QPushButton::clicked, this, &CShipEditorDlg::OnDelete);
  ShowTotals();
}

// Rebuilds the list from the editor's lines and selects row select. setCurrentRow can trigger
// ShowDetails through currentRowChanged; the explicit call below also covers the case where the
// row number stays the same.
void CShipEditorDlg::ShowLines(int select) {
  components_->clear();
  for (const auto& line : editor_->Lines()) components_->addItem(GameTextToQString(line));
  components_->setCurrentRow(select);
  ShowDetails();
}

void CShipEditorDlg::ShowDetails() {
  // Row r of the editor's details fills the label pair 2r and 2r+1 of the grid, with the label on
  // the left and the value on the right.
  const DetailRows rows = editor_->Details(components_->currentRow());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    details_[2 * r]->setText(QString::fromStdString(rows[r].label));
    details_[2 * r + 1]->setText(GameTextToQString(rows[r].value));
  }
  ShowTotals();
}

void CShipEditorDlg::ShowTotals() {
  cost_->setText(QString::fromStdString(editor_->CostText()));
  capacity_->setText(QString::fromStdString(editor_->CapacityText()));
  const auto& t = editor_->Design().totals;
  const double used = t[kSpaceUsed], capacity = t[kCapacity];
  const bool over = used > capacity;
  // For example, 30 used of a capacity of 40 gives 0.75, which is 750 of the bar's 1000 steps. 50
  // used of 40 is clamped to 1000 and coloured red. A capacity of 0 gives a full bar when anything
  // is used and an empty one otherwise, with no division.
  const double share = capacity > 0 ? used / capacity : (used > 0 ? 1.0 : 0.0);
  capacityBar_->setValue(int(std::clamp(share, 0.0, 1.0) * kBarSteps));
  // The "over" property records the overflow on the widget itself, independent of the colour
  // chosen by the style sheet.
  capacityBar_->setProperty("over", over);
  capacityBar_->setStyleSheet(over ? "QProgressBar::chunk { background-color: #d02020; }" : "");
}

WeaponTablePaths CShipEditorDlg::WeaponTables() const {
  // Without a configuration, empty weapon table paths are passed on.
  return config_ ? WeaponTablesOf(*config_) : WeaponTablePaths{};
}

void CShipEditorDlg::OnEdit() {
  const int line = components_->currentRow();
  // A null component, for example when no row is selected (-1), makes Edit do nothing.
  Component* c = editor_->LineComponent(line);
  if (!c) return;
  if (!RunComponentDialog(*c, editor_->Design(), editor_->Techs(), WeaponTables(), sink_, this)) return;
  // The list is redrawn only after OK, and the same row stays selected.
  ShowLines(line);
}

void CShipEditorDlg::OnAdd() {
  // When the editor refuses another component, the chooser does not open at all.
  if (!editor_->CanAddComponent()) return;
  CAddComponentDlg chooser(this);
  if (RunDialog(chooser) != kDialogApplied) return;
  const auto choices = AddComponentChoices();
  // Chosen() is checked against the choice table again before it is used as an index.
  if (chooser.Chosen() < 0 || std::size_t(chooser.Chosen()) >= choices.size()) return;
  auto component = NewComponent(choices[std::size_t(chooser.Chosen())].kind);
  // Its dialog changes the totals only on OK; a cancelled one is dropped untouched.
  if (!component || !RunComponentDialog(*component, editor_->Design(), editor_->Techs(), WeaponTables(), sink_, this))
    return;
  // AppendComponent returns the row to select, which becomes the current line.
  ShowLines(editor_->AppendComponent(std::move(component)));
}

void CShipEditorDlg::OnDelete() {
  const int line = components_->currentRow();
  if (line < 0) return;
  // DeleteComponent returns the row to select after the deletion.
  ShowLines(editor_->DeleteComponent(line));
}

void CShipEditorDlg::OnOk() {
  // A name the savegame cannot hold is refused; its box already says which character.
  const auto name = GameTextFromQString(name_->text());
  if (!name.Ok()) {
    sink_.Report(name.error);
    return;
  }
  // Commit returns the finished design, and CommitDesign writes it into doc_ at the slot and index
  // given to the constructor. If that write fails, the dialog ends as rejected instead of with
  // kDialogApplied.
  const ShipDesign& d = editor_->Commit(name.text, obsolete_->isChecked());
  if (!CommitDesign(doc_, slot_, index_, d)) {
    reject();
    return;
  }
  done(kDialogApplied);
}

}  // namespace q3
