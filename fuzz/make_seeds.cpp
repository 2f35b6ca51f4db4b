// Writes the seed corpora of the fuzz targets: one folder per target, named after it.
#include <filesystem>
#include <string>

#include "support/demo.h"
#include "support/save_builder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  fs::create_directories(root / "open");
  q3::test::WriteFile((root / "open" / "default.GAM").string(), q3::test::BuildSave(q3::test::DefaultSave()));
  q3::test::WriteFile((root / "open" / "demo.GAM").string(), q3::test::DemoSave());
  return 0;
}
