/*
 * Builds and runs the edit dialog for one ship component. MakeComponentDialog finds the
 * component's kind in kDialogs and calls that row's factory; the factory checks the concrete type
 * with dynamic_cast, wraps the component in the kind's form and builds a dialog that owns the
 * form. Each dialog shows the form's values in combo boxes and SpinEdits. On OK the base class
 * first checks every SpinEdit, then calls the subclass's ReadControls to copy the widgets into the
 * form, and then calls the form's Ok. RunDialog lets a test driver replace exec(); that driver is
 * a single file-level pointer used for every dialog run.
 */
#include "gui/ships/component_dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <array>

#include "gui/ships/weapon_dialogs.h"
#include "gui/widgets/game_text_qt.h"
#include "gui/widgets/spin_edit.h"
#include "ships/component_edit.h"

namespace q3 {

namespace {

// Null means a real modal exec(). It is set through SetDialogDriver and applies to every later
// RunDialog call until it is replaced.
DialogDriver driver = nullptr;

// Adds the list's names in table order and then selects list.selected. The index must be set after
// the items are added, because before that there is no row to select.
QComboBox* TechCombo(const TechList& list, const TechTable& techs, const char* objectName, QWidget* parent) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(objectName);
  for (const auto& name : list.Names(techs)) combo->addItem(GameTextToQString(name));
  combo->setCurrentIndex(list.selected);
  return combo;
}

// "Shields": two technology lists.
class CShieldsDlg : public CComponentDlg {
 public:
  CShieldsDlg(std::unique_ptr<ShieldsForm> form, const TechTable& techs, QWidget* parent)
      : CComponentDlg(nullptr, "Shields", parent), shields_(*form) {
    form_ = std::move(form);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    technology_ = TechCombo(shields_.technology, techs, "technology", this);
    generator_ = TechCombo(shields_.generator, techs, "generator", this);
    fields->addRow("Shield Technology", technology_);
    fields->addRow("Shield Generator Size", generator_);
    layout->addLayout(fields);
    AddButtons(layout);
  }

 protected:
  // Only the two selection indexes are written here; the form's Ok decides what reaches the
  // component.
  void ReadControls() override {
    shields_.technology.selected = technology_->currentIndex();
    shields_.generator.selected = generator_->currentIndex();
  }

 private:
  ShieldsForm& shields_;
  QComboBox *technology_, *generator_;
};

// "Warp Engine" and "System Engine": the engine list and its speed.
class CEngineDlg : public CComponentDlg {
 public:
  CEngineDlg(std::unique_ptr<EngineForm> form, const char* title, const TechTable& techs, QWidget* parent)
      : CComponentDlg(nullptr, title, parent), engine_(*form) {
    form_ = std::move(form);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    list_ = TechCombo(engine_.engine, techs, "engine", this);
    speed_ = new SpinEdit(this);
    speed_->setObjectName("speed");
    fields->addRow("Engine", list_);
    fields->addRow("Speed", speed_);
    layout->addLayout(fields);
    AddButtons(layout);
    ShowSpeed();
    // The form is updated as soon as another engine is chosen, not only on OK, so that ShowSpeed
    // reads the speed and maximum the form holds for the new engine.
    connect(list_, &QComboBox::currentIndexChanged, this, [this](int position) {
      engine_.SelectEngine(position);
      ShowSpeed();
    });
  }

 protected:
  void ReadControls() override {
    engine_.engine.selected = list_->currentIndex();
    // LeadingInteger reads the number at the start of the box's text. OnOk has already refused a
    // box outside its range, so a range of 1..9 and the text "7" give 7.
    engine_.speed = LeadingInteger(speed_->text().toStdString());
  }

 private:
  void ShowSpeed() {
    // A record without the maximum attribute gives 0: the range then ends at 0, not at 1.
    speed_->SetRange(std::min(1, engine_.maximum), engine_.maximum);
    speed_->SetPosition(engine_.speed);
    speed_->SetText(QString::number(engine_.speed));
  }

  EngineForm& engine_;
  QComboBox* list_;
  SpinEdit* speed_;
};

// "Ship Items" (with "Number") and "Ship Item".
class CShipItemsDlg : public CComponentDlg {
 public:
  CShipItemsDlg(std::unique_ptr<ItemsForm> form, const TechTable& techs, QWidget* parent)
      : CComponentDlg(nullptr, form->HasNumber() ? "Ship Items" : "Ship Item", parent), items_(*form) {
    form_ = std::move(form);
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    list_ = TechCombo(items_.item, techs, "item", this);
    fields->addRow("Item Type", list_);
    if (items_.HasNumber()) {
      number_ = new SpinEdit(this);
      number_->setObjectName("number");
      // The count runs from 1 to ItemsForm::kMaxNumber.
      number_->SetRange(1, ItemsForm::kMaxNumber);
      number_->SetPosition(items_.number);
      number_->SetText(QString::number(items_.number));
      fields->addRow("Number", number_);
    }
    layout->addLayout(fields);
    AddButtons(layout);
  }

 protected:
  void ReadControls() override {
    items_.item.selected = list_->currentIndex();
    // number_ stays null for "Ship Item", so only the "Ship Items" form reads a count.
    if (number_) items_.number = LeadingInteger(number_->text().toStdString());
  }

 private:
  ItemsForm& items_;
  QComboBox* list_;
  SpinEdit* number_ = nullptr;
};

// A component whose dynamic type is not Part gives null, which MakeComponentDialog passes on as
// "no dialog". The extra arguments, such as an engine title, go between the form and the tech
// table, which matches the CEngineDlg constructor.
template <typename Dlg, typename Form, typename Part, typename... Extra>
std::unique_ptr<CComponentDlg> Make(Component& c, ShipDesign& d, const TechTable& techs, QWidget* parent,
                                    Extra... extra) {
  auto* part = dynamic_cast<Part*>(&c);
  if (!part) return nullptr;
  return std::make_unique<Dlg>(std::make_unique<Form>(*part, d, techs), extra..., techs, parent);
}

std::unique_ptr<CComponentDlg> MakeShields(Component& c, ShipDesign& d, const TechTable& t, QWidget* p) {
  return Make<CShieldsDlg, ShieldsForm, ShieldComponent>(c, d, t, p);
}
std::unique_ptr<CComponentDlg> MakeSystemEngine(Component& c, ShipDesign& d, const TechTable& t, QWidget* p) {
  // System and warp engines share CEngineDlg and EngineForm; only the component type checked and
  // the title differ.
  return Make<CEngineDlg, EngineForm, EngineComponent>(c, d, t, p, "System Engine");
}
std::unique_ptr<CComponentDlg> MakeWarpEngine(Component& c, ShipDesign& d, const TechTable& t, QWidget* p) {
  return Make<CEngineDlg, EngineForm, WarpEngineComponent>(c, d, t, p, "Warp Engine");
}
std::unique_ptr<CComponentDlg> MakeShipItems(Component& c, ShipDesign& d, const TechTable& t, QWidget* p) {
  return Make<CShipItemsDlg, ItemsForm, ItemsComponent>(c, d, t, p);
}
std::unique_ptr<CComponentDlg> MakeShipItem(Component& c, ShipDesign& d, const TechTable& t, QWidget* p) {
  return Make<CShipItemsDlg, ItemsForm, ItemComponent>(c, d, t, p);
}

// One row per kind with a dialog.
constexpr std::array<ComponentDialogInfo, 8> kDialogs = {{
    {ComponentKind::Weapon, &MakeWeaponsDialog},
    {ComponentKind::Fighter, &MakeFightersDialog},
    {ComponentKind::Missile, &MakeMissilesDialog},
    {ComponentKind::Shield, &MakeShields},
    {ComponentKind::Engine, &MakeSystemEngine},
    {ComponentKind::WarpEngine, &MakeWarpEngine},
    {ComponentKind::Items, &MakeShipItems},
    {ComponentKind::Item, &MakeShipItem},
}};

}  // namespace

// The subclasses here pass null and set form_ themselves once they hold a typed reference to it.
CComponentDlg::CComponentDlg(std::unique_ptr<ComponentForm> form, const QString& title, QWidget* parent)
    : QDialog(parent), form_(std::move(form)) {
  setWindowTitle(title);
}

void CComponentDlg::AddButtons(QBoxLayout* layout) {
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("ok");
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole)->setObjectName("cancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &CComponentDlg::OnOk);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void CComponentDlg::OnOk() {
  // A count box left without a number of its range keeps the dialog open on that box.
  for (SpinEdit* edit : findChildren<SpinEdit*>())
    if (!SpinEditsOk({edit})) return;
  // The widgets are copied into the form only after every count box has passed, so a refused OK
  // leaves the form unchanged.
  ReadControls();
  // A missing form, or Ok returning false, ends the dialog with reject(), which gives callers the
  // same result as Cancel.
  if (form_ && form_->Ok())
    done(kDialogApplied);
  else
    reject();
}

// A linear search of the eight-row table by kind, in which the first matching row wins. A kind
// with no row gives null.
std::unique_ptr<CComponentDlg> MakeComponentDialog(Component& component, ShipDesign& design, const TechTable& techs,
                                                   QWidget* parent) {
  for (const auto& d : kDialogs)
    if (d.kind == component.Kind()) return d.make(component, design, techs, parent);
  return nullptr;
}

void SetDialogDriver(DialogDriver d) { driver = d; }

// The driver receives the fully built dialog and returns a result code in place of exec().
int RunDialog(QDialog& dialog) { return driver ? driver(dialog) : dialog.exec(); }

bool RunComponentDialog(Component& component, ShipDesign& design, const TechTable& techs, QWidget* parent) {
  // The component's design pointer is set before anything else, even when its kind has no dialog
  // or the dialog is cancelled.
  component.design = &design;
  auto dialog = MakeComponentDialog(component, design, techs, parent);
  // A null dialog, meaning a kind without one, counts as not applied.
  return dialog && RunDialog(*dialog) == kDialogApplied;
}

}  // namespace q3
