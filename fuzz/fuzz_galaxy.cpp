// The galaxy readers on damaged galaxies: they may refuse the bytes, never crash. What they
// accept must survive the editing operations and read back.
#include <cstddef>
#include <cstdint>

#include "galaxy/galaxy_edit.h"
#include "save/galaxy.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  q3::SaveImage image(q3::Bytes(data, data + size));
  q3::RecordingSink sink;
  q3::NullProgress progress;
  q3::GalaxyState galaxy(image);
  if (!galaxy.Read(sink, progress)) return 0;
  for (const auto& s : galaxy.systems)
    for (const auto& p : s.planets)
      if (!galaxy.ReadPlanet(p.offset, sink)) __builtin_trap();  // the walk already passed it

  q3::ExploreAllSystems(galaxy, 3, sink, progress);
  q3::FlattenGalaxy(galaxy);
  if (!galaxy.systems.empty()) {
    galaxy.systems[0].name = q3::GameText::FromBytes(galaxy.systems[0].name.Bytes() + "x");
    q3::EditStarlane(galaxy, 0, -1, int(galaxy.systems.size()) - 1, sink);
  }
  if (!galaxy.WriteSystems(sink)) __builtin_trap();
  if (!galaxy.ReplacePlanetPopulations(1, 0, sink, progress)) __builtin_trap();

  q3::GalaxyState reread(image);
  if (!reread.Read(sink, progress) || reread.systems.size() != galaxy.systems.size()) __builtin_trap();
  return 0;
}
