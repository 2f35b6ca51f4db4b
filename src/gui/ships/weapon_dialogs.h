#pragma once
// "Weapons", "Fighters" and "Missiles": the dialogs of the weapon-type components. Each holds
// its kind's form (ships/weapon_kinds.h), moves values between it and the widgets, and shows
// below its controls what OK would store, recomputed at every change.
//
// The factories have the shape of the component dialog table's rows. The weapon table is not
// theirs to load (they know no archive paths): RunLoadedComponentDialog loads it first.
#include <memory>

#include "gui/ships/component_dialogs.h"
#include "platform/messages.h"
#include "ships/weapon_tables.h"

namespace q3 {

// The result of a component dialog that could not load its table.
inline constexpr int kDialogNoTable = 1023;

// Runs a component dialog of any kind. A weapon-type dialog first loads its weapon table:
// when that fails the sink has the message, the dialog is not shown and the result is 1023.
int RunLoadedComponentDialog(CComponentDlg& dialog, const WeaponTablePaths& paths, MessageSink& sink);

// RunComponentDialog for components of every kind, the weapon-type kinds included: true when
// the dialog ended with 1024. The Ship Editor's Edit and Add call this one.
bool RunComponentDialog(Component& component, ShipDesign& design, const TechTable& techs, const WeaponTablePaths& paths,
                        MessageSink& sink, QWidget* parent);

std::unique_ptr<CComponentDlg> MakeWeaponsDialog(Component& c, ShipDesign& d, const TechTable& techs, QWidget* parent);
std::unique_ptr<CComponentDlg> MakeFightersDialog(Component& c, ShipDesign& d, const TechTable& techs, QWidget* parent);
std::unique_ptr<CComponentDlg> MakeMissilesDialog(Component& c, ShipDesign& d, const TechTable& techs, QWidget* parent);

}  // namespace q3
