#pragma once
// The component dialogs. Each kind's dialog holds that kind's form (ships/component_kinds.h)
// and only moves values between it and its widgets; "OK" runs the form's Ok and ends with
// 1024, "Cancel" ends with another result and leaves component and totals alone.
//
// A kind's dialog plugs in with one row of the table in component_dialogs.cpp: its kind and
// a function that builds the dialog on a component of that kind (the same shape as the
// core's FormFactory). RunComponentDialog then serves it to the Ship Editor.
#include <QBoxLayout>
#include <QDialog>
#include <memory>

#include "save/ship_design.h"
#include "ships/component_kinds.h"

namespace q3 {

inline constexpr int kDialogApplied = 1024;

// The common base: the form, and OK = form Ok then 1024 (a form with nothing to apply ends
// as Cancel).
class CComponentDlg : public QDialog {
  Q_OBJECT
 public:
  CComponentDlg(std::unique_ptr<ComponentForm> form, const QString& title, QWidget* parent);
  ComponentForm& Form() { return *form_; }

 public Q_SLOTS:
  void OnOk();

 protected:
  // Copies the widgets into the form before its Ok.
  virtual void ReadControls() {}
  // Adds the OK and Cancel buttons below the controls laid out so far.
  void AddButtons(QBoxLayout* layout);

  std::unique_ptr<ComponentForm> form_;
};

using DialogFactory = std::unique_ptr<CComponentDlg> (*)(Component& component, ShipDesign& design,
                                                         const TechTable& techs, QWidget* parent);

struct ComponentDialogInfo {
  ComponentKind kind;
  DialogFactory make;
};

// The dialog of the component's kind; null when the kind has none (yet).
std::unique_ptr<CComponentDlg> MakeComponentDialog(Component& component, ShipDesign& design, const TechTable& techs,
                                                   QWidget* parent);

// Tests answer the dialogs instead of a user: when set, it runs in place of exec().
using DialogDriver = int (*)(QDialog& dialog);
void SetDialogDriver(DialogDriver driver);
int RunDialog(QDialog& dialog);

// Runs the component's dialog modally; true when it ended with 1024.
bool RunComponentDialog(Component& component, ShipDesign& design, const TechTable& techs, QWidget* parent);

}  // namespace q3
