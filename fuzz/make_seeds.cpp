// Writes the seed corpora of the fuzz targets: one folder per target, named after it.
#include <filesystem>
#include <string>

#include "support/demo.h"
#include "support/demo_game_data.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  fs::create_directories(root / "open");
  auto write = [&root](const std::string& name, const q3::test::SaveSpec& plan) {
    q3::test::WriteFile((root / "open" / name).string(), q3::test::BuildSave(plan));
  };
  write("default.GAM", q3::test::DefaultSave());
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
  fs::create_directories(root / "race_tables");
  for (const auto& m : q3::test::DemoSpreadsheetMembers())
    if (std::string(m.name).find("RaceModifiers") != std::string::npos)
      q3::test::WriteText((root / "race_tables" / "demo.txt").string(), q3::test::DemoMemberBytes(m));
  // Player sections that take the rarer turns of the walk.
  auto noRecords = q3::test::DefaultSave();
  noRecords.players.records.clear();
  write("no-records.GAM", noRecords);
  auto oops = q3::test::DefaultSave();
  oops.players.records[1].oopsKind = true;
  oops.players.records[2].oopsUnits = 2;
  write("oops.GAM", oops);
  auto lean = q3::test::DefaultSave();
  for (auto& r : lean.players.records) {
    r.rich = false;
    r.designs = {q3::test::EveryKindDesign()};
  }
  lean.players.techs.resize(1);
  write("lean.GAM", lean);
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
