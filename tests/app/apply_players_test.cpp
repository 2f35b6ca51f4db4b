// Applying players, their races and their designs from a document: what is refused, where the
// fault points, and which fields may stand as dumped before or after an edit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/apply.h"
#include "app/config.h"
#include "app/dump.h"
#include "support/demo.h"
#include "support/temp_dir.h"

namespace q3 {
namespace {

using nlohmann::json;

// The demo savegame with the demo installation. Slots: 0 New Zeraths and 4 Guardian own no
// race; 1 Admiral Vance (Terran Accord: Farming POFARM02 of POFARM01..04, total -6), 3 The
// Sporefather (Mycon Bloom, which cannot take POFARM01). Slot 1 has designs 0..3; design 3,
// Pathfinder, has hull graphic 7.
struct Demo {
  // Holds the written demo files for as long as the fixture lives.
  test::TempDir dir;
  RecordingSink sink;
  NullProgress progress;
  Configuration config;
  // Writes the demo installation and savegame, then loads the configuration with the "game" folder
  // as the install folder and the temporary folder as the working folder.
  Demo() {
    test::WriteDemo(dir.Path().string());
    config = LoadConfiguration(sink, dir.File("game"), dir.Path().string());
  }
  // Each call reads Demo.GAM into a new document; if opening fails, EXPECT_TRUE records the
  // failure and the null pointer is still returned.
  std::unique_ptr<Document> Open() {
    auto doc = OpenDocument(dir.File("Demo.GAM"), sink, progress, MakeOpenOptions(config));
    EXPECT_TRUE(doc);
    return doc;
  }
  // Applies the parsed changes to doc and returns each fault's text in the order ApplyChanges
  // gives them; an empty vector means the whole document was accepted.
  std::vector<std::string> Faults(Document& doc, const std::string& changes) {
    std::vector<std::string> texts;
    for (const auto& f : ApplyChanges(doc, json::parse(changes), config, sink, progress)) texts.push_back(f.Text());
    return texts;
  }
  // Applies to a freshly opened document that is dropped afterwards, so the cases of a test start
  // from the same savegame.
  std::vector<std::string> Faults(const std::string& changes) { return Faults(*Open(), changes); }
};

// Splices race into the document as raw JSON, e.g. Race(4, "{}") gives
// {"players":[{"slot":4,"race":{}}]}.
std::string Race(int slot, const std::string& race) {
  return R"({"players":[{"slot":)" + std::to_string(slot) + R"(,"race":)" + race + "}]}";
}
// Wraps one pick group, with its key and its options array, as the race object of that slot.
std::string Pick(int slot, const std::string& group, const std::string& options) {
  return Race(slot, R"({"groups":[{"key":")" + group + R"(","options":)" + options + "}]}");
}

// Each document holds exactly one fault, so the expected list is that single text, prefixed with
// the JSON pointer of the offending value.
TEST(ApplyPlayers, RefusesEachFaultAtItsPointer) {
  Demo demo;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"players":[{"slot":1,"nick":"Vance"}]})", "/players/0/nick: unknown key"},
      {R"({"players":[{"slot":1,"name":"Vance \u03a9"}]})",
       "/players/0/name: The character \"\xCE\xA9\" (U+03A9) cannot be stored in a savegame"},
      {R"({"players":[{"slot":1,"flag":"3"}]})", "/players/0/flag: must be a whole number, not a string (\"3\")"},
      {R"({"players":[{"slot":1,"id":9}]})", "/players/0/id: cannot be changed (1 -> 9)"},
      {R"({"players":[{"name":"Vance"}]})", "/players/0: names no player slot (\"slot\" is missing)"},
      {R"({"players":[{"slot":5}]})", "/players/0/slot: no player slot 5 (0..4)"},
      {R"({"players":[{"slot":1},{"slot":1}]})", "/players/1/slot: player slot 1 is named twice"},
      {Race(4, "{}"), "/players/0/race: player slot 4 owns no race record"},
      {Race(1, R"({"total":5})"), "/players/0/race/total: cannot be changed (-6 -> 5)"},
      {Race(1, R"({"stock_race":{"species":9,"race":9}})"),
       "/players/0/race/stock_race: no stock race 9:9 in the species table"},
      {Pick(1, "PGNONE00", "[]"), "/players/0/race/groups/0/key: no pick group PGNONE00"},
      {Pick(1, "PGFARM00", R"([{"key":"POSPEC01","picked":true}])"),
       "/players/0/race/groups/0/options/0/key: pick group PGFARM00 has no option POSPEC01"},
      {Pick(1, "PGFARM00", R"([{"key":"POFARM04","picked":"yes"}])"),
       "/players/0/race/groups/0/options/0/picked: must be true or false, not a string (\"yes\")"},
      {Pick(3, "PGFARM00", R"([{"key":"POFARM01","picked":true}])"),
       "/players/0/race/groups/0/options/0/picked: option POFARM01 is not available to the stock race"},
      // The second pick of a radio group unpicks the first: not what the document says.
      {Pick(1, "PGFARM00", R"([{"key":"POFARM01","picked":true},{"key":"POFARM04","picked":true}])"),
       "/players/0/race/groups/0/options/0/picked: another option of this radio group is picked; it keeps one"},
      {R"({"designs":[{"slot":1,"design":4}]})", "/designs/0/design: no design 4 of player slot 1 (0..3)"},
      {R"({"designs":[{"slot":1,"design":0},{"slot":1,"design":0}]})",
       "/designs/1/design: design 0 of player slot 1 is named twice"},
      {R"({"designs":[{"slot":1,"design":3,"obsolete":1}]})",
       "/designs/0/obsolete: must be true or false, not a number (1)"},
      {R"({"designs":[{"slot":1,"design":3,"hull":"NOTAHULL"}]})",
       "/designs/0/hull: ShipHull: no technology of category \"ShipHull\" has the key \"NOTAHULL\""},
      {R"({"designs":[{"slot":1,"design":3,"hull_graphic":9}]})",
       "/designs/0/hull_graphic: cannot be changed (7 -> 9)"},
      {R"({"designs":[{"slot":1,"design":3,"components":[]}]})",
       "/designs/0/components: components cannot be changed here; use edit-design"},
  };
  // SCOPED_TRACE puts the failing document into the failure message.
  for (const auto& [changes, fault] : cases) {
    SCOPED_TRACE(changes);
    EXPECT_EQ(demo.Faults(changes), std::vector<std::string>{fault});
  }
}

// Each range at its ends: the last value taken, the first refused.
TEST(ApplyPlayers, RangesEndWhereTheEditorsListsEnd) {
  Demo demo;
  // object is the unclosed start of one array element; the lambda below appends the key and value
  // and closes it with "}]}".
  struct Case {
    std::string object, key;
    json taken, refused;
    std::string fault;
  };
  const std::vector<Case> cases = {
      {R"("players":[{"slot":1)", "colour", 31, 32, "32 is outside 0..31"},
      {R"("players":[{"slot":1)", "flag", 37, 38, "38 is outside 0..37"},
      {R"("players":[{"slot":1)", "name", std::string(254, 'n'), std::string(255, 'n'),
       "longer than 254 characters (255)"},
      {R"("designs":[{"slot":1,"design":3)", "name", std::string(127, 'n'), std::string(128, 'n'),
       "longer than 127 characters (128)"},
      {R"("designs":[{"slot":1,"design":3)", "role", 9, 10, "10 is outside 0..9"},
      {R"("designs":[{"slot":1,"design":3)", "role", 0, -1, "-1 is outside 0..9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object + " " + c.key);
    // E.g. the colour case with 31 gives {"players":[{"slot":1,"colour":31}]}.
    const auto document = [&](const json& value) {
      return "{" + c.object + ",\"" + c.key + "\":" + value.dump() + "}]}";
    };
    EXPECT_EQ(demo.Faults(document(c.taken)), std::vector<std::string>{});
    // Fault pointers start at the first element of whichever array the object opens.
    const std::string at = c.object.starts_with("\"players\"") ? "/players/0/" : "/designs/0/";
    EXPECT_EQ(demo.Faults(document(c.refused)), std::vector<std::string>{at + c.key + ": " + c.fault});
  }
}

// Faults are gathered across the whole document rather than stopping at the first. The expected
// order follows the document: both faults of player 0, then player 1, then both faults of design
// 0.
TEST(ApplyPlayers, CollectsEveryFaultOfTheDocument) {
  Demo demo;
  EXPECT_EQ(demo.Faults(R"({"players":[{"slot":1,"colour":32,"flag":-1},{"slot":9}],
                            "designs":[{"slot":1,"design":3,"role":10,"hull":"NOTAHULL"}]})"),
            (std::vector<std::string>{
                "/players/0/colour: 32 is outside 0..31", "/players/0/flag: -1 is outside 0..37",
                "/players/1/slot: no player slot 9 (0..4)", "/designs/0/role: 10 is outside 0..9",
                "/designs/0/hull: ShipHull: no technology of category \"ShipHull\" has the key \"NOTAHULL\""}));
}

// A renamed player moves every later record: the document may give a later slot's record start
// as dumped before the rename or after it, but not as anything else.
TEST(ApplyPlayers, FieldsThatFollowAnEditStandAsDumpedBeforeOrAfterIt) {
  Demo demo;
  auto before = demo.Open();
  // The third dumped player's fields, taken before any edit.
  const json stale = (*DumpPlayers(*before, demo.config, demo.sink))[2];
  ASSERT_TRUE(demo.Faults(*before, R"({"players":[{"slot":1,"name":"Admiral Vancelot"}]})").empty());
  const json moved = (*DumpPlayers(*before, demo.config, demo.sink))[2];
  // The rename shifts this later record's start by exactly 6, which the cases below rely on.
  ASSERT_EQ(moved["record_start"], stale["record_start"].get<int>() + 6);

  // Both the stale and the moved record_start are accepted next to the rename, each applied to a
  // freshly opened document.
  for (const json& start : {stale["record_start"], moved["record_start"]}) {
    SCOPED_TRACE(start.dump());
    const json changes = {
        {"players", {{{"slot", 1}, {"name", "Admiral Vancelot"}}, {{"slot", 2}, {"record_start", start}}}}};
    EXPECT_EQ(demo.Faults(changes.dump()), std::vector<std::string>{});
  }
  // A start one past the moved value matches neither form, so it is refused.
  const json wrong = {{"players",
                       {{{"slot", 1}, {"name", "Admiral Vancelot"}},
                        {{"slot", 2}, {"record_start", moved["record_start"].get<int>() + 1}}}}};
  // The fault's old value is the stale start, since the document as loaded still holds it.
  EXPECT_EQ(demo.Faults(wrong.dump()),
            std::vector<std::string>{"/players/1/record_start: cannot be changed (" + stale["record_start"].dump() +
                                     " -> " + std::to_string(moved["record_start"].get<int>() + 1) + ")"});
}

}  // namespace
}  // namespace q3
