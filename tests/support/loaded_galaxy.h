#pragma once
// The image of the default savegame with a built galaxy, and a galaxy state read from it.
#include "save/galaxy.h"
#include "save/planets.h"
#include "support/galaxy_builder.h"

namespace q3::test {

struct LoadedGalaxy {
  explicit LoadedGalaxy(const GalaxySpec& plan) : image(SaveWithGalaxy(plan)), galaxy(image) {
    ok = galaxy.Read(sink, progress);
  }
  SaveImage image;
  GalaxyState galaxy;
  RecordingSink sink;
  NullProgress progress;
  bool ok = false;

  std::uint32_t Tag() const { return *image.FindSection(kGalaxyTag); }
  std::uint32_t StoredLength() const { return GetU32(image.Data().data() + Tag() + 8); }
  // The builder puts 8 bytes behind the section: the stored length must reach exactly there.
  bool LengthConsistent() const { return StoredLength() == image.Length() - 8 - (Tag() + 12); }
  PlanetRecord Planet(int s, int j) {
    return ReadPlanet(image.View(), galaxy.systems[std::size_t(s)].planets[std::size_t(j)].offset, sink).planet;
  }
};

}  // namespace q3::test
