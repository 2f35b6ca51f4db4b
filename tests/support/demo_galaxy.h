#pragma once
// The demo savegame's galaxy as the editors show it: the six named systems of DemoGalaxy and
// a spiral of further systems around them, with starlanes, a few wormholes and the planets
// of three players.
#include "support/galaxy_builder.h"

namespace q3::test {

GalaxySpec DemoSpiralGalaxy();

}  // namespace q3::test
