// Writes the seed corpora of the fuzz targets: one folder per target, named after it.
#include <filesystem>
#include <string>

#include "support/demo.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  fs::create_directories(root / "open");
  q3::test::WriteFile((root / "open" / "default.GAM").string(), q3::test::BuildSave(q3::test::DefaultSave()));
  q3::test::WriteFile((root / "open" / "demo.GAM").string(), q3::test::DemoSave());
  fs::create_directories(root / "galaxy");
  q3::test::WriteFile((root / "galaxy" / "sample.bin").string(), q3::test::BuildGalaxy(q3::test::SampleGalaxy()));
  q3::test::WriteFile((root / "galaxy" / "demo.bin").string(), q3::test::BuildGalaxy(q3::test::DemoGalaxy()));
  auto odd = q3::test::SampleGalaxy();
  odd.systems[3].planets[0].regions[0].slots = {q3::test::SlotSpec{0, 2, {}, {'R', 'O'}}};
  odd.systems[3].planets[0].knowledge = {q3::test::KnowledgeSpec{5, {}}, q3::test::KnowledgeSpec{3, {6, 7}}};
  odd.systems[0].explored.assign(40, 1);
  q3::test::WriteFile((root / "galaxy" / "odd.bin").string(), q3::test::BuildGalaxy(odd));
  return 0;
}
