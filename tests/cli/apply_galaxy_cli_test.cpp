// q3save dump and apply for the galaxy: a document's change writes what the command for it
// writes, and a dump edited and applied dumps as edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "q3save_runner.h"
#include "support/demo.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

using nlohmann::json;

json Dump(const test::TempDir& dir, const std::string& game) {
  const auto r = test::RunQ3Save(dir, "dump " + game);
  EXPECT_EQ(r.code, 0) << r.err;
  return json::parse(r.out);
}

void WriteJson(const std::string& path, const json& j) {
  const auto text = j.dump(2);
  test::WriteFile(path, Bytes(text.begin(), text.end()));
}

// Runs "COMMAND GAME ARGS -o OUT" with the savegame put after the command's name.
test::CliRun Command(const test::TempDir& dir, const std::string& command, const std::string& game,
                     const std::string& out) {
  const auto space = std::min(command.find(' '), command.size());
  return test::RunQ3Save(dir, command.substr(0, space) + " " + game + command.substr(space) + " -o " + out);
}

// Law 2: the whole dump with one field changed, applied, writes the bytes of the q3save commands
// that make the same change (a wormhole is added as a starlane, then toggled, as the dialogs do).
TEST(ApplyGalaxyCli, OneChangeWritesWhatItsCommandWrites) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  const auto original = test::DemoSave();
  test::WriteFile(game, original);
  const json dump = Dump(dir, game);
  struct Case {
    std::function<void(json&)> edit;  // on the dump's systems
    std::vector<std::string> commands;
  };
  const std::vector<Case> cases = {
      {[](json& s) { s[1]["name"] = "Kessik Prime"; }, {"edit-system --system 1 --name 'Kessik Prime'"}},
      {[](json& s) { s[1]["x"] = 3.5; }, {"edit-system --system 1 --x 3.5"}},
      {[](json& s) { s[1]["z"] = 1099511627776.0; }, {"edit-system --system 1 --z 1099511627776"}},
      {[](json& s) { s[4]["lanes"].push_back({{"system", 3}, {"type", "Starlane"}}); }, {"add-lane --system 4 --to 3"}},
      {[](json& s) { s[4]["lanes"].push_back({{"system", 3}, {"type", "Wormhole"}}); },
       {"add-lane --system 4 --to 3", "toggle-lane 4 3"}},
      {[](json& s) { s[0]["lanes"].erase(0); }, {"delete-lane --system 0 --to 1"}},
      {[](json& s) { s[3]["lanes"][1]["type"] = "Starlane"; }, {"toggle-lane 3 1"}},
      {[](json& s) { s[3]["explored_by"] = {1}; }, {"toggle-explored --player 1 --system 3"}},
      {[](json& s) { s[0]["explored_by"] = json::array(); }, {"toggle-explored --player 1 --system 0"}},
      {[](json& s) { s[3]["planets"][0]["minerals"] = 4; }, {"edit-planet --system 3 --planet 0 --minerals 4"}},
      {[](json& s) { s[3]["planets"][2]["name"] = "Orun the Third"; },
       {"edit-planet --system 3 --planet 2 --name 'Orun the Third'"}},
      {[](json& s) { s[3]["planets"][1]["natural_temperature"] = 255; },
       {"edit-planet --system 3 --planet 1 --temperature 255"}},
      {[](json& s) { s[3]["planets"][1]["atmosphere"] = 50.5; },
       {"edit-planet --system 3 --planet 1 --terraformed-atmosphere 50.5"}},
      {[](json& s) { s[0]["planets"][1]["regions"][0]["owner"] = 2; },
       {"edit-region --system 0 --planet 1 --region 0 --owner 2"}},
      {[](json& s) { s[0]["planets"][0]["regions"][1]["owner"] = nullptr; },
       {"edit-region --system 0 --planet 0 --region 1 --owner none"}},
      {[](json& s) { s[0]["planets"][0]["regions"][1]["population"] = 12.25; },
       {"edit-region --system 0 --planet 0 --region 1 --population 12.25"}},
      {[](json& s) {
         s[0]["planets"][1]["regions"][0]["species"] = 1;
         s[0]["planets"][1]["regions"][0]["race_code"] = 2;
       },
       {"edit-region --system 0 --planet 1 --region 0 --race 1"}},
      {[](json& s) { s[0]["planets"][1]["regions"][1]["base_ecosystem"] = -2; },
       {"edit-region --system 0 --planet 1 --region 1 --base-ecosystem -2"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    json changes = dump;
    c.edit(changes["systems"]);
    const auto document = dir.File("changes" + std::to_string(i) + ".json");
    WriteJson(document, changes);
    const auto applied = dir.File("applied" + std::to_string(i) + ".GAM");
    auto r = test::RunQ3Save(dir, "apply " + game + " " + document + " -o " + applied);
    ASSERT_EQ(r.code, 0) << c.commands[0] << ": " << r.err;
    std::string from = game;
    for (std::size_t k = 0; k < c.commands.size(); ++k) {
      const auto out = dir.File("command" + std::to_string(i) + "_" + std::to_string(k) + ".GAM");
      r = Command(dir, c.commands[k], from, out);
      ASSERT_EQ(r.code, 0) << c.commands[k] << ": " << r.err;
      from = out;
    }
    const auto bytes = test::ReadAll(applied);
    EXPECT_TRUE(bytes == test::ReadAll(from)) << c.commands[0];
    EXPECT_NE(bytes, std::string(original.begin(), original.end())) << c.commands[0];
  }
}

// The Lanes list's order follows where the lane records lie, which a document does not choose.
json LanesSorted(json systems) {
  for (auto& s : systems)
    std::sort(s["lanes"].begin(), s["lanes"].end(), [](const json& a, const json& b) {
      return std::pair(a["system"].get<int>(), a["type"].get<std::string>()) <
             std::pair(b["system"].get<int>(), b["type"].get<std::string>());
    });
  return systems;
}

// Law 3: dump, edit what the editors edit (and what follows from it as the dump shows it),
// apply, dump again: the edited document comes back.
TEST(ApplyGalaxyCli, EditedDumpComesBack) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  json edited = Dump(dir, game);
  auto& s = edited["systems"];
  s[1]["name"] = "Kessik Prime";
  s[0]["x"] = 2.5;
  s[0]["z"] = -280375465082881.0;
  s[4]["lanes"].push_back({{"system", 3}, {"type", "Wormhole"}});
  s[3]["lanes"].push_back({{"system", 4}, {"type", "Wormhole"}});
  s[3]["lanes"][1]["type"] = "Starlane";  // the wormhole to Kessik
  s[1]["lanes"][1]["type"] = "Starlane";
  s[0]["lanes"].erase(0);  // the lane to Kessik
  s[1]["lanes"].erase(0);
  s[3]["explored_by"] = {1, 3};
  auto& orun = s[3]["planets"][2];
  orun["name"] = orun["row"] = "Orun the Third";
  orun["minerals"] = 4;
  orun["natural_temperature"] = 70;
  orun["temperature"] = 70.0;  // the terraformed value follows the natural one
  orun["atmosphere"] = 44.75;
  auto& cinder = s[0]["planets"][1];
  cinder["regions"][0]["owner"] = 2;
  cinder["regions"][0]["owner_name"] = "Queen Ssith";
  cinder["regions"][0]["owner_number"] = 2;
  cinder["regions"][0]["population"] = 3.25;
  cinder["regions"][0]["species"] = 1;
  cinder["regions"][0]["race_code"] = 2;
  cinder["regions"][1]["terrain"] = 7;
  cinder["owner_number"] = nullptr;  // no longer one owner of every region
  const auto document = dir.File("edited.json");
  WriteJson(document, edited);
  const auto out = dir.File("out.GAM");
  const auto r = test::RunQ3Save(dir, "apply " + game + " " + document + " -o " + out);
  ASSERT_EQ(r.code, 0) << r.err;
  const json again = Dump(dir, out);
  EXPECT_EQ(json::diff(LanesSorted(edited["systems"]), LanesSorted(again["systems"])), json::array());
}

// A refused document writes nothing and names every fault; --dry-run writes nothing either.
TEST(ApplyGalaxyCli, RefusedDocumentWritesNothing) {
  test::TempDir dir;
  const auto game = dir.File("demo.GAM");
  test::WriteFile(game, test::DemoSave());
  const auto document = dir.File("changes.json");
  WriteJson(document, {{"systems",
                        {{{"number", 3}, {"name", "Orun Major"}, {"planets", {{{"number", 1}, {"gravity", 256}}}}},
                         {{"number", 99}}}}});
  const auto out = dir.File("out.GAM");
  auto r = test::RunQ3Save(dir, "apply " + game + " " + document + " -o " + out);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "q3save apply: " + document + ": /systems/1/number: no system 99 (0..49)\n" +
                       "q3save apply: " + document + ": /systems/0/planets/0/gravity: 256 is outside 0..255\n" +
                       "q3save apply: nothing written (2 faults)\n");
  EXPECT_FALSE(std::filesystem::exists(out));
  WriteJson(document, {{"systems", {{{"number", 3}, {"name", "Orun Major"}}}}});
  r = test::RunQ3Save(dir, "apply " + game + " " + document + " --dry-run");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\"Orun\" -> \"Orun Major\""), std::string::npos) << r.out;
  EXPECT_EQ(Dump(dir, game)["systems"][3]["name"], "Orun");
}

}  // namespace
}  // namespace q3
