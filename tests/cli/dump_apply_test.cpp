// dump and apply end to end: the document against its schema, the laws that tie dump, apply
// and the editing commands together, and refused documents that write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/native.h"
#include "q3save_runner.h"
#include "support/demo.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json Dump(const test::TempDir& dir, const std::string& game) {
  const auto r = test::RunQ3Save(dir, "dump " + game);
  EXPECT_EQ(r.code, 0) << r.err;
  return json::parse(r.out);
}

// Every savegame the tests build, dumped, is valid against the schema that ships with the tool.
TEST(DumpApply, DumpsMatchTheSchema) {
#ifdef _WIN32
  GTEST_SKIP() << "the schema is checked by Python's jsonschema on the build machine";
#else
  test::TempDir dir;
  // Player sections of several shapes, each before a galaxy of its own.
  const auto withGalaxy = [](test::SaveSpec plan, const test::GalaxySpec& galaxy) {
    plan.after.push_back(test::BuildGalaxy(galaxy));
    return test::BuildSave(plan);
  };
  std::vector<std::pair<std::string, Bytes>> saves = {
      {"Demo.GAM", test::DemoSave()}, {"Sample.GAM", withGalaxy(test::DefaultSave(), test::SampleGalaxy())}};
  auto lean = test::DefaultSave();
  for (auto& r : lean.players.records) r.designs = {test::EveryKindDesign()};
  saves.emplace_back("Lean.GAM", withGalaxy(lean, test::GeneratedGalaxy(20, 3, 2)));
  auto noRecords = test::DefaultSave();
  noRecords.players.records.clear();
  saves.emplace_back("NoRecords.GAM", withGalaxy(noRecords, test::DemoGalaxy()));
  std::string files;
  for (const auto& [name, bytes] : saves) {
    test::WriteFile(dir.File(name), bytes);
    const auto r = test::RunQ3Save(dir, "dump " + name + " -o " + name + ".json");
    ASSERT_EQ(r.code, 0) << name << ": " << r.err;
    files += " " + name + ".json";
  }
  const auto check = test::RunProgram(dir, "python3", std::string(Q3_SCHEMA_CHECK) + " " + Q3_SCHEMA + files);
  EXPECT_EQ(check.code, 0) << check.out << check.err;
#endif
}

// Law 1: an unchanged dump changes nothing: apply writes what save writes and says so.
TEST(DumpApply, UnchangedDumpWritesWhatSaveWrites) {
  test::TempDir dir;
  test::WriteFile(dir.File("G.GAM"), test::DemoSave());
  ASSERT_EQ(test::RunQ3Save(dir, "dump G.GAM -o G.json").code, 0);
  ASSERT_EQ(test::RunQ3Save(dir, "save G.GAM -o saved.GAM").code, 0);
  const auto r = test::RunQ3Save(dir, "apply G.GAM G.json -o applied.GAM");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("q3save apply: no changes"), std::string::npos) << r.err;
  EXPECT_TRUE(test::ReadAll(dir.File("applied.GAM")) == test::ReadAll(dir.File("saved.GAM")));
  const auto j = test::RunQ3Save(dir, "apply G.GAM G.json --dry-run --json");
  ASSERT_EQ(j.code, 0) << j.err;
  EXPECT_EQ(json::parse(j.out)["equal"], true);
}

// Law 2 for the settings: a one-field change writes the bytes of the command that makes it.
TEST(DumpApply, SettingsChangeWritesWhatSetWrites) {
  const struct {
    const char* changes;
    const char* command;
  } cases[] = {
      {R"({"settings":{"turn_length":20}})", "--turn-length 20"},
      {R"({"settings":{"turn_length":1}})", "--turn-length 1"},
      {R"({"settings":{"combat_timer":60}})", "--combat-timer 1"},
      {R"({"settings":{"turn_length_unlimited":1}})", "--turn-length-unlimited 1"},
      {R"({"settings":{"combat_limit":10}})", "--combat-limit 10"},
      {R"({"settings":{"combat_limit":0}})", "--combat-limit 0"},
      {R"({"settings":{"combat_timer":600}})", "--combat-timer 10"},
      {R"({"settings":{"difficulty":3}})", "--difficulty 3"},
      {R"({"settings":{"difficulty_name":"easy"}})", "--difficulty Easy"},
      {R"({"settings":{"senate_victory":0}})", "--senate-victory 0"},
      {R"({"settings":{"antaran_x_victory":1}})", "--antaran-x-victory 1"},
  };
  test::TempDir dir;
  test::WriteFile(dir.File("G.GAM"), test::DemoSave());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes);
    test::WriteText(dir.File("c.json"), c.changes);
    const auto applied = test::RunQ3Save(dir, "apply G.GAM c.json -o a.GAM");
    ASSERT_EQ(applied.code, 0) << applied.err;
    EXPECT_NE(applied.out.find("Settings:"), std::string::npos) << applied.out;
    ASSERT_EQ(test::RunQ3Save(dir, std::string("set G.GAM -o s.GAM ") + c.command).code, 0);
    EXPECT_TRUE(test::ReadAll(dir.File("a.GAM")) == test::ReadAll(dir.File("s.GAM")));
  }
}

// A refused document names every fault by its place and writes nothing, not even with
// --in-place.
TEST(DumpApply, RefusedDocumentNamesEveryFaultAndWritesNothing) {
  const struct {
    const char* changes;
    std::vector<const char*> faults;
  } cases[] = {
      {R"({"settings":{"turn_length":21,"combat_limit":-2,"combat_timer":90,"bogus":true},"version":2})",
       {"/settings/turn_length: 21 is outside 1..20", "/settings/combat_limit: -2 is outside -1..10",
        "/settings/combat_timer: 90 is not whole minutes", "/settings/bogus: unknown key", "/version: must be 1"}},
      {R"({"settings":{"turn_length":0}})", {"/settings/turn_length: 0 is outside 1..20"}},
      {R"({"settings":{"combat_limit":11,"combat_timer":660,"difficulty":4,"senate_victory":2}})",
       {"/settings/combat_limit: 11 is outside -1..10", "/settings/combat_timer: 660 is outside 60..600",
        "/settings/difficulty: 4 is outside 0..3", "/settings/senate_victory: 2 is outside 0..1"}},
      {R"({"settings":{"combat_timer":0}})", {"/settings/combat_timer: 0 is outside 60..600"}},
      {R"({"settings":{"turn_length":"8"}})", {"/settings/turn_length: must be a whole number, not a string (\"8\")"}},
      // Both changed, to different difficulties (a stale name beside a changed number is fine).
      {R"({"settings":{"difficulty":0,"difficulty_name":"Impossible"}})", {"names another difficulty"}},
      {R"([1,2])", {"must be an object, not a list"}},
      {"{\"settings\":\n  {\"turn_length\": 7,}\n}", {"line 2, column 21: malformed JSON"}},
      {R"({"settings":{"turn_length":1e400}})", {"malformed JSON: number overflow"}},
  };
  test::TempDir dir;
  test::WriteFile(dir.File("G.GAM"), test::DemoSave());
  const auto original = test::ReadAll(dir.File("G.GAM"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.changes);
    test::WriteText(dir.File("c.json"), c.changes);
    for (const char* target : {"-o out.GAM", "--in-place", "--dry-run"}) {
      const auto r = test::RunQ3Save(dir, std::string("apply G.GAM c.json ") + target);
      EXPECT_EQ(r.code, 2) << target;
      for (const char* fault : c.faults) EXPECT_NE(r.err.find(fault), std::string::npos) << fault << "\n" << r.err;
      EXPECT_NE(r.err.find("nothing written"), std::string::npos) << r.err;
      EXPECT_FALSE(fs::exists(dir.Path() / "out.GAM"));
      EXPECT_FALSE(fs::exists(dir.Path() / "G.GAM.bak"));
      EXPECT_TRUE(test::ReadAll(dir.File("G.GAM")) == original);
    }
  }
}

// Law 3: dump, edit, apply, dump again gives the edited document back. The document comes on
// standard input too.
TEST(DumpApply, DumpEditApplyDumpGivesTheEditBack) {
  test::TempDir dir;
  test::WriteFile(dir.File("G.GAM"), test::DemoSave());
  json edited = Dump(dir, "G.GAM");
  edited["settings"]["turn_length"] = 3;
  edited["settings"]["difficulty"] = 0;
  edited["settings"]["difficulty_name"] = "Easy";
  edited["settings"]["combat_limit"] = -1;
  test::WriteText(dir.File("c.json"), edited.dump());
  const auto r = test::RunQ3SaveWithInput(dir, "c.json", "apply G.GAM - --in-place");
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.Path() / "G.GAM.bak"));
  EXPECT_EQ(Dump(dir, "G.GAM"), edited);
}

// dump is an export: it never lands on the savegame.
TEST(DumpApply, DumpNeverReplacesTheSavegame) {
  test::TempDir dir;
  test::WriteFile(dir.File("G.GAM"), test::DemoSave());
  const auto before = test::ReadAll(dir.File("G.GAM"));
  const auto r = test::RunQ3Save(dir, "dump G.GAM -o ./G.GAM");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("That file is the savegame itself"), std::string::npos) << r.err;
  EXPECT_TRUE(test::ReadAll(dir.File("G.GAM")) == before);
}

}  // namespace
}  // namespace q3
