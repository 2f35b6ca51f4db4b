// Writes the seed corpora of the fuzz targets: one folder per target, named after it.
#include <filesystem>
#include <string>

#include "app/dump.h"
#include "support/demo.h"
#include "support/demo_game_data.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace fs = std::filesystem;

namespace {

// Large inputs, so the fuzzers try sizes far past the small seeds: a galaxy of as many systems
// as a lane number can name, one of few systems with the most planets and regions, and a
// savegame with a record full of designs in every player slot. They stay a few hundred KB so
// that the fuzzers keep their pace; -max_len lets inputs grow to the largest of them.
void WriteLargeSeeds(const fs::path& root) {
  q3::test::WriteFile((root / "galaxy" / "many-systems.bin").string(),
                      q3::test::BuildGalaxy(q3::test::GeneratedGalaxy(255, 1, 1)));
  q3::test::WriteFile((root / "galaxy" / "many-planets.bin").string(),
                      q3::test::BuildGalaxy(q3::test::GeneratedGalaxy(12, 9, 4)));

  auto plan = q3::test::DefaultSave();
  plan.header.players.resize(31);
  plan.players.records.assign(33, q3::test::PlayerRecordSpec{});
  for (auto& r : plan.players.records)
    for (int d = 0; d < 2; ++d) r.designs.push_back(q3::test::EveryKindDesign("Design " + std::to_string(d)));
  q3::test::WriteFile((root / "open" / "every-slot.GAM").string(), q3::test::BuildSave(plan));

  // The tables keep to a thousand lines: every line is parsed under the sanitizers, and at four
  // thousand the table targets ran a hundred inputs a second.
  std::string table = "TableStart\tLarge\r\nColumnHeadingsStart\tA\tB\tC\r\n";
  for (int i = 0; i < 1000; ++i)
    table += "Row" + std::to_string(i) + "\t" + std::to_string(i) + "\t" + std::to_string(i * 0.25) + "\t-1\r\n";
  table += "TableEnd\r\n";
  q3::test::WriteZip((root / "spreadsheet" / "large.qvd").string(), {{"Spreadsheets/habitability.txt", table}});
  std::string strings = "\\!RACE\n";
  for (int i = 0; i < 1000; ++i)
    strings += "\\*KEY" + std::to_string(10000 + i) + " Text number " + std::to_string(i) + "\n";
  q3::test::WriteZip((root / "string_table" / "large.qvd").string(),
                     {{"wStrings/wsTechnology.txt", q3::test::Utf16Text(strings)}});
}

// Changes documents for the demo savegame: its whole dump, and small ones of each kind.
void WriteApplySeeds(const fs::path& root) {
  const fs::path dir = root / "apply";
  fs::create_directories(dir);
  const fs::path demo = root / "apply-demo";
  q3::test::WriteDemo(demo.string());
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto config = q3::LoadConfiguration(sink, (demo / "game").string());
  q3::SetDefaultSlots(config);
  auto doc = q3::OpenDocument((demo / "Demo.GAM").string(), sink, progress, q3::MakeOpenOptions(config));
  if (doc)
    if (const auto dump = q3::DumpDocument(*doc, config, sink, progress))
      q3::test::WriteText((dir / "dump.json").string(), dump->dump(1));
  std::error_code ec;
  fs::remove_all(demo, ec);
  q3::test::WriteText((dir / "settings.json").string(), R"({"settings":{"turn_length":7,"difficulty_name":"Easy"}})");
  q3::test::WriteText((dir / "player.json").string(), R"({"players":[{"slot":1,"name":"Vlad","colour":3}]})");
  q3::test::WriteText((dir / "system.json").string(),
                      R"({"systems":[{"number":2,"name":"Orin","x":1.5,"lanes":[{"system":3,"type":"starlane"}],)"
                      R"("explored_by":[0,1],"planets":[{"number":0,"name":"Orin I","regions":[{"region":0,)"
                      R"("owner":1,"population":2.5}]}]}]})");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const fs::path root = argv[1];
  // Seeds of an earlier build that are no longer made must not linger in the corpora.
  std::error_code ec;
  fs::remove_all(root, ec);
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
  WriteLargeSeeds(root);
  WriteApplySeeds(root);
  return 0;
}
