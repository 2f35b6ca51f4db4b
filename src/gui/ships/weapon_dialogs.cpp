/*
 * Builds the Weapons, Fighters and Missiles component dialogs over a WeaponTableForm.
 * CWeaponTypeDlg keeps a reference to the form and a preview label. Each derived dialog fills its
 * widgets from the form's tech lists and counts, takes ownership of the form through form_, and
 * ties its controls to ShowPreview. ShowPreview first copies the widgets into the form with
 * ReadControls, then shows the form's preview lines. The factories check the component's dynamic
 * type and return null on a mismatch. RunLoadedComponentDialog loads the weapon table before the
 * dialog is shown.
 */
#include "gui/ships/weapon_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "gui/widgets/game_text_qt.h"
#include "gui/widgets/spin_edit.h"
#include "ships/weapon_kinds.h"

namespace q3 {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(const GameText& s) { return GameTextToQString(s); }

// Items follow the order of list.Names, so list.selected is a position in that order and becomes
// the combo's current index.
QComboBox* TechCombo(const TechList& list, const TechTable& techs, const char* objectName, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  for (const auto& name : list.Names(techs)) combo->addItem(Q(name));
  combo->setCurrentIndex(list.selected);
  return combo;
}

SpinEdit* CountEdit(std::uint32_t value, const char* objectName, QWidget* parent) {
  auto* edit = new SpinEdit(parent);
  edit->setObjectName(objectName);
  edit->SetRange(1, int(kMaxWeaponCount));
  // The spin position is capped at kMaxWeaponCount, while the text on the next line keeps the
  // stored value whole, even one above the cap.
  edit->SetPosition(int(std::min<std::uint32_t>(value, kMaxWeaponCount)));
  edit->SetText(QString::number(value));
  return edit;
}

// Shows a box for the technology it stands for, or hides it.
void ShowBox(QCheckBox* box, const ModifierBox& m, const TechTable& techs) {
  // Blocking signals keeps setChecked from emitting toggled, which would run the preview or option
  // handlers while the form is being shown. A box whose record is negative is hidden but still
  // keeps its checked state.
  const QSignalBlocker quiet(box);
  box->setVisible(m.record >= 0);
  box->setText(m.record >= 0 ? Q(techs.Records()[std::size_t(m.record)].displayName) : QString());
  box->setChecked(m.checked);
}

// The common part: the table-driven form and the preview below the controls.
class CWeaponTypeDlg : public CComponentDlg {
 public:
  // The derived dialog hands its form to form_ right after.
  CWeaponTypeDlg(WeaponTableForm& table, const QString& title, QWidget* parent)
      : CComponentDlg(nullptr, title, parent), table_(table) {}

  // Reads the widgets into the form and shows what OK would store.
  void ShowPreview() {
    // ReadControls is the derived dialog's override, so the form holds the widgets' current values
    // before the preview is computed from it.
    ReadControls();
    QStringList lines;
    // A line with an empty label shows its value alone; any other line shows label, a space, then
    // the value.
    for (const auto& line : PreviewLines(table_.Preview()))
      lines << (line.label.empty() ? Q(line.value) : Q(line.label) + " " + Q(line.value));
    preview_->setText(lines.join('\n'));
  }

 protected:
  // The preview group, under the controls and above the buttons.
  void AddPreview(QBoxLayout* layout) {
    auto* group = new QGroupBox("Statistics OK stores", this);
    auto* inner = new QVBoxLayout(group);
    preview_ = new QLabel(group);
    preview_->setObjectName("preview");
    inner->addWidget(preview_);
    layout->addWidget(group);
  }
  // Each Track overload ties a control's change signal to ShowPreview, so the preview follows
  // every edit of that control.
  void Track(QComboBox* combo) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { ShowPreview(); });
  }
  void Track(SpinEdit* edit) {
    connect(edit, &SpinEdit::userEdited, this, [this] { ShowPreview(); });
  }
  void Track(QCheckBox* box) {
    connect(box, &QCheckBox::toggled, this, [this] { ShowPreview(); });
  }

 private:
  // Refers to the form that the derived dialog moves into form_. Moving the unique_ptr does not
  // move the form itself, so this reference stays valid for the dialog's life.
  WeaponTableForm& table_;
  QLabel* preview_ = nullptr;
};

// "Weapons": Weapon, Weapon Mount, Number and eight modifier boxes in two columns of four.
class CWeaponsDlg : public CWeaponTypeDlg {
 public:
  CWeaponsDlg(std::unique_ptr<WeaponsForm> form, const TechTable& techs, QWidget* parent)
      : CWeaponTypeDlg(*form, "Weapons", parent), weapons_(*form), techs_(techs) {
    // Until this line the parameter still owns the form. The base and weapons_ were bound to
    // *form, which keeps its address after the move.
    form_ = std::move(form);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    weapon_ = TechCombo(weapons_.weapons, techs, "weapon", this);
    mount_ = TechCombo(weapons_.mounts, techs, "mount", this);
    number_ = CountEdit(weapons_.number, "number", this);
    fields->addRow("Weapon", weapon_);
    fields->addRow("Weapon Mount", mount_);
    fields->addRow("Number", number_);
    layout->addLayout(fields);
    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
      boxes_[i] = new QCheckBox(this);
      boxes_[i]->setObjectName(QString("modifier%1").arg(i));
      // Boxes fill column by column: box 5 goes to row 5 % 4 = 1, column 5 / 4 = 1.
      grid->addWidget(boxes_[i], int(i % 4), int(i / 4));
      Track(boxes_[i]);
    }
    layout->addLayout(grid);
    AddPreview(layout);
    AddButtons(layout);
    ShowBoxes();
    // The weapon combo is not read by ReadControls. Instead SelectWeapon updates the form, which
    // may change which modifier boxes apply, so the boxes are shown again before the preview.
    connect(weapon_, &QComboBox::currentIndexChanged, this, [this](int position) {
      weapons_.SelectWeapon(position);
      ShowBoxes();
      ShowPreview();
    });
    Track(mount_);
    Track(number_);
  }

 protected:
  // Copies everything except the weapon, which SelectWeapon already keeps in the form.
  void ReadControls() override {
    weapons_.mounts.selected = mount_->currentIndex();
    weapons_.number = CountFromText(number_->text().toStdString());
    for (std::size_t i = 0; i < boxes_.size(); ++i) weapons_.boxes[i].checked = boxes_[i]->isChecked();
  }

 private:
  void ShowBoxes() {
    for (std::size_t i = 0; i < boxes_.size(); ++i) ShowBox(boxes_[i], weapons_.boxes[i], techs_);
  }

  WeaponsForm& weapons_;
  const TechTable& techs_;
  QComboBox *weapon_, *mount_;
  SpinEdit* number_;
  std::array<QCheckBox*, kModifierBoxes> boxes_{};
};

// "Fighters" and "Missiles": weapon, chassis, armor and shields lists, the counts and the
// three option boxes (box 2 enables "Armor", box 3 "Shields").
class CCarriedDlg : public CWeaponTypeDlg {
 public:
  CCarriedDlg(std::unique_ptr<CarriedForm> form, const TechTable& techs, QWidget* parent)
      : CWeaponTypeDlg(*form, form->IsMissile() ? "Missiles" : "Fighters", parent), carried_(*form), techs_(techs) {
    form_ = std::move(form);
    const bool missile = carried_.IsMissile();
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    weapon_ = TechCombo(carried_.weapons, techs, "weapon", this);
    chassis_ = TechCombo(carried_.chassis, techs, "chassis", this);
    armor_ = TechCombo(carried_.armor, techs, "armor", this);
    shields_ = TechCombo(carried_.shields, techs, "shields", this);
    fields->addRow(missile ? "Warhead" : "Fighter Weapon", weapon_);
    fields->addRow(missile ? "Missile Chassis" : "Fighter Chassis", chassis_);
    fields->addRow("Armor", armor_);
    fields->addRow("Shields", shields_);
    number_ = CountEdit(carried_.number, missile ? "racks" : "number", this);
    fields->addRow(missile ? "Missile Racks" : "Number", number_);
    Track(number_);
    // Only missiles get a rack size edit. For fighters rackSize_ stays null, and ReadControls
    // checks for that.
    if (missile) {
      rackSize_ = CountEdit(carried_.rackSize, "rackSize", this);
      fields->addRow("Rack Size", rackSize_);
      Track(rackSize_);
    }
    layout->addLayout(fields);
    modifier_ = new QCheckBox(this);
    modifier_->setObjectName("modifier");
    armorOption_ = new QCheckBox(this);
    armorOption_->setObjectName("armorOption");
    shieldOption_ = new QCheckBox(this);
    shieldOption_->setObjectName("shieldOption");
    for (QCheckBox* box : {modifier_, armorOption_, shieldOption_}) layout->addWidget(box);
    Track(modifier_);
    AddPreview(layout);
    AddButtons(layout);
    ShowBox(modifier_, carried_.modifier, techs_);
    ShowBox(armorOption_, carried_.armorOption, techs_);
    ShowBox(shieldOption_, carried_.shieldOption, techs_);
    // Runs after the option boxes show the form's states, so the Armor and Shields lists start
    // enabled to match them.
    ShowOptions();

    // A new weapon can change only the modifier box; the armor and shield options keep their
    // state.
    connect(weapon_, &QComboBox::currentIndexChanged, this, [this](int position) {
      carried_.SelectWeapon(position);
      ShowBox(modifier_, carried_.modifier, techs_);
      ShowPreview();
    });
    // ReadControls comes first so that every other widget value is in the form before
    // SetArmorOption. SetArmorOption may change armor.selected, and ShowOptions then puts that
    // selection back into the widget.
    connect(armorOption_, &QCheckBox::toggled, this, [this](bool on) {
      ReadControls();
      carried_.SetArmorOption(on);
      ShowOptions();
      ShowPreview();
    });
    connect(shieldOption_, &QCheckBox::toggled, this, [this](bool on) {
      ReadControls();
      carried_.SetShieldOption(on);
      ShowOptions();
      ShowPreview();
    });
    // These combos are tracked only after ShowOptions has run once.
    for (QComboBox* combo : {chassis_, armor_, shields_}) Track(combo);
  }

 protected:
  void ReadControls() override {
    carried_.chassis.selected = chassis_->currentIndex();
    carried_.armor.selected = armor_->currentIndex();
    carried_.shields.selected = shields_->currentIndex();
    carried_.number = CountFromText(number_->text().toStdString());
    if (rackSize_) carried_.rackSize = CountFromText(rackSize_->text().toStdString());
    carried_.modifier.checked = modifier_->isChecked();
    carried_.armorOption.checked = armorOption_->isChecked();
    carried_.shieldOption.checked = shieldOption_->isChecked();
  }

 private:
  // The lists follow their boxes: enabled while checked, with the selection the form chose.
  void ShowOptions() {
    // With signals blocked, setting the indices does not trigger the tracked ShowPreview; the
    // toggled handlers call it themselves afterwards.
    const QSignalBlocker quietArmor(armor_), quietShields(shields_);
    armor_->setEnabled(carried_.armorOption.checked);
    armor_->setCurrentIndex(carried_.armor.selected);
    shields_->setEnabled(carried_.shieldOption.checked);
    shields_->setCurrentIndex(carried_.shields.selected);
  }

  CarriedForm& carried_;
  const TechTable& techs_;
  QComboBox *weapon_, *chassis_, *armor_, *shields_;
  SpinEdit* number_;
  SpinEdit* rackSize_ = nullptr;
  QCheckBox *modifier_, *armorOption_, *shieldOption_;
};

}  // namespace

std::unique_ptr<CComponentDlg> MakeWeaponsDialog(Component& c, ShipDesign& d, const TechTable& techs, QWidget* parent) {
  // Null when the component is not a WeaponComponent, so a caller can tell that this factory does
  // not apply.
  auto* w = dynamic_cast<WeaponComponent*>(&c);
  if (!w) return nullptr;
  return std::make_unique<CWeaponsDlg>(std::make_unique<WeaponsForm>(*w, d, techs), techs, parent);
}

std::unique_ptr<CComponentDlg> MakeFightersDialog(Component& c, ShipDesign& d, const TechTable& techs,
                                                  QWidget* parent) {
  auto* f = dynamic_cast<FighterComponent*>(&c);
  if (!f) return nullptr;
  return std::make_unique<CCarriedDlg>(std::make_unique<CarriedForm>(*f, d, techs), techs, parent);
}

std::unique_ptr<CComponentDlg> MakeMissilesDialog(Component& c, ShipDesign& d, const TechTable& techs,
                                                  QWidget* parent) {
  auto* m = dynamic_cast<MissileComponent*>(&c);
  if (!m) return nullptr;
  return std::make_unique<CCarriedDlg>(std::make_unique<CarriedForm>(*m, d, techs), techs, parent);
}

int RunLoadedComponentDialog(CComponentDlg& dialog, const WeaponTablePaths& paths, MessageSink& sink) {
  // When the table fails to load, the dialog is never shown and the sink holds the reason.
  if (!LoadWeaponTable(dialog.Form(), paths, sink)) return kDialogNoTable;
  // The preview is computed only once the table is loaded, because the values it shows come from
  // that table; other component dialogs skip this step.
  if (auto* weapons = dynamic_cast<CWeaponTypeDlg*>(&dialog)) weapons->ShowPreview();
  return RunDialog(dialog);
}

bool RunComponentDialog(Component& component, ShipDesign& design, const TechTable& techs, const WeaponTablePaths& paths,
                        MessageSink& sink, QWidget* parent) {
  // The component is tied to the design before its dialog and form are built.
  component.design = &design;
  auto dialog = MakeComponentDialog(component, design, techs, parent);
  // False when no dialog exists for the component's kind, when the table fails to load, or when
  // the dialog ends without being applied.
  return dialog && RunLoadedComponentDialog(*dialog, paths, sink) == kDialogApplied;
}

}  // namespace q3
