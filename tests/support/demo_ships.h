#pragma once
// The demo's additions for the ship editors: technologies for every list of the Ship Editor
// and the simple component dialogs, and a design carrying each simple kind.
#include <vector>

#include "support/player_builder.h"

namespace q3::test {

std::vector<TechSpec> ShipEditorDemoTechs();
// Gives every demo design the empty first component real designs start with (the Ship
// Editor never lists it), and slot 1 a design with one component of each simple kind.
void AddShipEditorDemoDesigns(std::vector<PlayerRecordSpec>& players);

}  // namespace q3::test
