// Writes the seed corpora of the fuzz targets: one folder per target, named after it.
#include <filesystem>
#include <string>

#include "support/demo.h"
#include "support/demo_game_data.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  fs::create_directories(root / "open");
  q3::test::WriteFile((root / "open" / "default.GAM").string(), q3::test::BuildSave(q3::test::DefaultSave()));
  q3::test::WriteFile((root / "open" / "demo.GAM").string(), q3::test::DemoSave());

  // Game data: the demo archives whole, cut short, and each of their members as a loose file.
  const auto writeGameData = [&](const char* name, const std::vector<q3::test::DemoMember>& members) {
    const fs::path dir = root / name;
    fs::create_directories(dir);
    std::vector<q3::test::ZipMember> zipped;
    int n = 0;
    for (const auto& m : members) {
      const std::string bytes = q3::test::DemoMemberBytes(m);
      zipped.push_back({std::string(m.name), bytes});
      q3::test::WriteText((dir / ("member" + std::to_string(n++) + ".txt")).string(), bytes);
    }
    const std::string archive = (dir / "demo.qvd").string();
    q3::test::WriteZip(archive, zipped);
    const std::string whole = q3::test::ReadAll(archive);
    q3::test::WriteText((dir / "cut.qvd").string(), whole.substr(0, whole.size() * 2 / 3));
  };
  writeGameData("string_table", q3::test::DemoStringMembers());
  writeGameData("spreadsheet", q3::test::DemoSpreadsheetMembers());
  return 0;
}
