#pragma once
#include <string>

#include "save/image.h"

namespace q3::test {

// The demo savegame's bytes.
Bytes DemoSave();
// Writes folder/Demo.GAM and the demo installation's game data under folder/game.
void WriteDemo(const std::string& folder);

}  // namespace q3::test
