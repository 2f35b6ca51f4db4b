// The galaxy's part of the dump and of apply: what an unchanged dump does (nothing), and where
// a document's galaxy is refused.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "app/apply.h"
#include "app/dump.h"
#include "support/demo.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"

namespace q3 {
namespace {

using nlohmann::json;

// Parses with a throwaway sink and progress. A failed parse is reported as a test failure with the
// parser's error text, and the returned pointer is then null.
std::unique_ptr<Document> Parse(Bytes bytes) {
  RecordingSink sink;
  NullProgress progress;
  auto parsed = ParseDocument(std::move(bytes), sink, progress);
  EXPECT_TRUE(parsed.document) << parsed.error;
  return std::move(parsed.document);
}

// On failure the first sink message, if there is one, is shown and a null json is returned.
// Callers then catch it by its emptiness or size.
json Systems(Document& doc) {
  RecordingSink sink;
  NullProgress progress;
  auto systems = DumpSystems(doc, sink, progress);
  EXPECT_TRUE(systems) << (sink.messages.empty() ? "" : sink.messages.front());
  return systems ? *systems : json();
}

// The change set holds only the "systems" key, with a default configuration. Fault texts are kept
// in the order ApplyChanges returns them, so each expected list below also fixes that order.
std::vector<std::string> Apply(Document& doc, const json& systems) {
  RecordingSink sink;
  NullProgress progress;
  std::vector<std::string> faults;
  for (const auto& f : ApplyChanges(doc, {{"systems", systems}}, Configuration{}, sink, progress))
    faults.push_back(f.Text());
  return faults;
}

// Law 1: the dump of a galaxy, applied to it, changes no byte: also where the galaxy dialog's OK
// would rewrite odd records (a nebula with 20 explored bytes, 'O' lanes and unknown ones).
TEST(GalaxyDocument, UnchangedDumpLeavesEveryByte) {
  // The demo and a save built from the sample galaxy go through the same law: dump, apply the
  // unchanged dump, then compare the image with the parsed bytes.
  for (const auto& bytes : {test::DemoSave(), test::SaveWithGalaxy(test::SampleGalaxy())}) {
    auto doc = Parse(bytes);
    const auto systems = Systems(*doc);
    // An empty dump would apply without faults and prove nothing, so the law needs systems to
    // carry over.
    ASSERT_FALSE(systems.empty());
    EXPECT_EQ(Apply(*doc, systems), std::vector<std::string>{});
    // The whole image is compared, not only the dumped fields, so a rewrite of a record the dump
    // never shows is caught as well.
    EXPECT_TRUE(doc->image.Data() == bytes);
  }
}

// One edit to the dumped systems, paired with the faults it must produce, in order.
struct FaultCase {
  const char* what;
  std::function<void(json&)> edit;  // on the demo's dumped systems
  std::vector<std::string> faults;  // none: the document is taken, and dumps as edited
};

// The demo is dumped once. Each case edits a copy of that dump and applies it to a freshly parsed
// document, so no case sees another's changes. A case that expects no faults is dumped again and
// must equal the edited list.
void ExpectFaults(const std::vector<FaultCase>& cases) {
  const auto demo = test::DemoSave();
  auto doc = Parse(demo);
  const auto dumped = Systems(*doc);
  // The indexes s[0] to s[5] in the cases rely on the demo's 50 systems.
  ASSERT_EQ(dumped.size(), 50u);
  for (const auto& c : cases) {
    // Each case starts from the unedited bytes, because a case without faults changes the document
    // it is applied to.
    auto fresh = Parse(demo);
    json systems = dumped;
    c.edit(systems);
    EXPECT_EQ(Apply(*fresh, systems), c.faults) << c.what;
    if (c.faults.empty()) {
      // json::diff gives a JSON Patch; an empty array means the re-dump matches the edited list in
      // every key and value.
      EXPECT_EQ(json::diff(systems, Systems(*fresh)), json::array()) << c.what;
    }
  }
}

// The demo: 50 systems, 0 Aldebaran (lanes to 1 and 3; planet 0 owned by slot 1, two regions),
// 2 a nebula, 3 Orun (three planets); player slots 0..3 (4 is the Guardian).
TEST(GalaxyDocument, FaultsAtTheirPointers) {
  // kCoordinate follows the pointer of x, y or z, and kStored follows stored numbers such as
  // temperature and population. The two give the same bounds with different lead words.
  constexpr const char* kCoordinate =
      ": A coordinate must be from -280375465082881 to -1, or from 0 to 1099511627776";
  constexpr const char* kStored = ": A number from -280375465082881 to -1, or from 0 to 1099511627776";
  // Faults come in the order Apply reports them, which is not always pointer order. Here
  // regions/1/population comes before regions/1/ecosystem, and lanes of system 5 come before lanes
  // of system 4.
  ExpectFaults({
      {"the ends of every range are taken",
       [](json& s) {
         s[0]["x"] = 1099511627776.0;
         s[0]["y"] = -280375465082881.0;
         // -1 is the top of the negative range; the next case shows -0.5, in the gap between -1
         // and 0, is refused.
         s[0]["z"] = -1;
         s[3]["planets"][1]["natural_temperature"] = 255;
         s[3]["planets"][1]["natural_atmosphere"] = 0;
         s[3]["planets"][1]["atmosphere"] = 0.0;  // the terraformed value follows the natural one
         s[3]["planets"][1]["temperature"] = 1099511627776.0;
         s[0]["planets"][0]["regions"][0]["base_ecosystem"] = -2;
         s[0]["planets"][0]["regions"][0]["ecosystem"] = -1;  // the base's difference kept
         s[0]["planets"][0]["regions"][1]["base_ecosystem"] = 2;
         s[0]["planets"][0]["regions"][1]["ecosystem"] = 2;  // follows the base ecosystem
         s[0]["planets"][0]["regions"][1]["population"] = 0;
         s[0]["planets"][0]["regions"][1]["terrain"] = 255;
         // Slots 1 and 3 both lie in 0..3 and are taken here; the exploration case shows the
         // nebula, system 2, refuses any list.
         s[0]["explored_by"] = {1, 3};
       },
       {}},
      {"coordinates past the ends and between -1 and 0",
       [](json& s) {
         // Each value is one past its end, and each axis gets its own fault.
         s[0]["x"] = 1099511627777.0;
         s[0]["y"] = -280375465082882.0;
         s[0]["z"] = -0.5;
       },
       {std::string("/systems/0/x") + kCoordinate, std::string("/systems/0/y") + kCoordinate,
        std::string("/systems/0/z") + kCoordinate}},
      {"system fields no editor changes, or of the wrong type",
       [](json& s) {
         // The nebula dumps kind "N", as the fault text shows, and kind cannot change. "explored"
         // is no key the dump writes, and 42 is the wrong type for a name.
         s[2]["kind"] = "S";
         s[0]["explored"] = true;
         s[1]["name"] = 42;
         // The é passes; only the euro sign is named in the fault, with its code point.
         s[4]["name"] = "Caf\u00e9 \u20ac";
       },
       {"/systems/0/explored: unknown key", "/systems/1/name: must be a string, not a number (42)",
        "/systems/2/kind: cannot be changed (\"N\" -> \"S\")",
        "/systems/4/name: The character \"\u20ac\" (U+20AC) cannot be stored in a savegame"}},
      {"lanes the dialogs refuse",
       [](json& s) {
         // The fault's index 2 shows the new lane follows system 0's two dumped lanes, to 1 and 3.
         s[0]["lanes"].push_back({{"system", 50}, {"type", "Starlane"}});
         s[3]["lanes"][0]["type"] = "Road";
         // A lane from a system to itself is faulted on the whole lanes list, not on the entry.
         s[4]["lanes"].push_back({{"system", 4}, {"type", "Starlane"}});
         // An entry without "type" is faulted at the entry's own pointer.
         s[5]["lanes"].push_back({{"system", 1}});
       },
       {"/systems/0/lanes/2/system: no system 50 (0..49)",
        "/systems/3/lanes/0/type: \"Road\" is not \"Starlane\" or \"Wormhole\"",
        "/systems/5/lanes/0: a lane needs \"system\" and \"type\"",
        "/systems/4/lanes: a lane needs two different systems (4)"}},
      {"the two ends of a lane say different things",
       [](json& s) {
         // System 0 keeps only its lane to 3, while system 1 still lists a lane to 0, now as a
         // wormhole. The one fault is set at the later system, naming the earlier system's list.
         s[0]["lanes"] = {{{"system", 3}, {"type", "Starlane"}}};
         s[1]["lanes"][0]["type"] = "Wormhole";
       },
       {"/systems/1/lanes: says otherwise than /systems/0/lanes about the lanes between 0 and 1"}},
      {"exploration",
       [](json& s) {
         // Slot 9 is outside 0..3. A repeated slot is faulted at its second index, and the nebula
         // refuses even a valid slot.
         s[0]["explored_by"] = {9};
         s[1]["explored_by"] = {2, 2};
         s[2]["explored_by"] = {1};
       },
       {"/systems/0/explored_by/0: no player slot 9 (0..3)", "/systems/1/explored_by/1: slot 2 is named twice",
        "/systems/2/explored_by: only star systems of kind 'S' can be explored"}},
      {"planet fields",
       [](json& s) {
         // The faults show that Orun's planet 0 dumps planet_number 0 and row "Orun I", and both
         // are read-only.
         auto& p = s[3]["planets"];
         // 255 was taken in the first case, so 256 is one past the top; -1 is one below 0.
         p[1]["natural_temperature"] = 256;
         p[1]["natural_atmosphere"] = -1;
         p[0]["row"] = "Orun One";
         p[0]["planet_number"] = 7;
         // -0.25 falls in the refused gap between -1 and 0 of the stored-number range.
         p[2]["temperature"] = -0.25;
         p[2]["gravity"] = "heavy";
       },
       {"/systems/3/planets/0/planet_number: cannot be changed (0 -> 7)",
        "/systems/3/planets/0/row: cannot be changed (\"Orun I\" -> \"Orun One\")",
        "/systems/3/planets/1/natural_atmosphere: -1 is outside 0..255",
        "/systems/3/planets/1/natural_temperature: 256 is outside 0..255",
        "/systems/3/planets/2/gravity: must be a whole number, not a string (\"heavy\")",
        std::string("/systems/3/planets/2/temperature") + kStored}},
      {"region fields",
       [](json& s) {
         auto& r = s[0]["planets"][0]["regions"];
         // Slot 4 is the Guardian, so it is no owner among the player slots 0..3.
         r[0]["owner"] = 4;
         // The species is checked against the race records, together with the race code the fault
         // names (1).
         r[0]["species"] = 9;
         r[0]["base_ecosystem"] = 3;
         // Region 1 dumps ecosystem 1; changing it alone, without its base, is refused.
         r[1]["ecosystem"] = 0;
         r[1]["owner_name"] = "Someone";
         r[1]["population"] = -0.5;
       },
       {"/systems/0/planets/0/regions/0/base_ecosystem: 3 is outside -2..2",
        "/systems/0/planets/0/regions/0/owner: no player slot 4 (0..3)",
        "/systems/0/planets/0/regions/0/species: no race record has species 9 and race code 1",
        std::string("/systems/0/planets/0/regions/1/population") + kStored,
        "/systems/0/planets/0/regions/1/ecosystem: cannot be changed (1 -> 0)",
        "/systems/0/planets/0/regions/1/owner_name: cannot be changed (\"Admiral Vance\" -> \"Someone\")"}},
  });
}

TEST(GalaxyDocument, IdentityFaults) {
  ExpectFaults({
      {"systems",
       [](json& s) {
         // The list is replaced outright: Orun twice, an entry without "number", numbers past each
         // end, and a string. A duplicate is faulted at its second entry, as system 3 is at index
         // 1 here.
         s = {s[3], s[3], {{"name", "Nameless"}}, {{"number", 50}}, {{"number", -1}}, {{"number", "3"}}};
       },
       {"/systems/1/number: system 3 is named twice", "/systems/2: names no system (\"number\" is missing)",
        "/systems/3/number: no system 50 (0..49)", "/systems/4/number: no system -1 (0..49)",
        "/systems/5/number: must be a whole number, not a string (\"3\")"}},
      {"planets and regions",
       [](json& s) {
         auto& p = s[3]["planets"];
         // Planet 2 comes first, then planet 3, which does not exist, then planet 2 again. The
         // faults show Orun has planets 0..2 and its planet 2 has regions 0..1.
         p = {p[2], {{"number", 3}}, {{"number", 2}}};
         p[0]["regions"] = {{{"region", 1}}, {{"region", 1}}, {{"region", 2}}};
         // The nebula has no planets, so any planet number is refused with "there is none".
         s[2]["planets"] = {{{"number", 0}}};
       },
       {"/systems/2/planets/0/number: no planet 0 (there is none)", "/systems/3/planets/0/regions/1/region: region 1 is named twice",
        "/systems/3/planets/0/regions/2/region: no region 2 (0..1)", "/systems/3/planets/1/number: no planet 3 (0..2)",
        "/systems/3/planets/2/number: planet 2 is named twice"}},
      {"not a list", [](json& s) { s = {{"number", 1}}; }, {"/systems: must be a list, not an object"}},
  });
}

// Slots that carry one player number explore together; the list has to say the same for each.
TEST(GalaxyDocument, SlotsOfOnePlayerExploreTogether) {
  auto plan = test::DefaultSave();
  plan.header.players[1].id = 1;  // slots 1 and 2: player number 1
  // The demo galaxy follows the players, then eight filler bytes. The corrupt-galaxy test shows
  // those bytes alone do not read as a galaxy.
  plan.after = {test::BuildGalaxy(test::DemoGalaxy()), Bytes(8, 0xCE)};
  auto doc = Parse(test::BuildSave(plan));
  auto systems = Systems(*doc);
  // Sharing a player number, slots 1 and 2 are dumped as exploring together.
  ASSERT_EQ(systems[0]["explored_by"], json({1, 2}));
  systems[0]["explored_by"] = {1};
  EXPECT_EQ(Apply(*doc, systems),
            std::vector<std::string>{"/systems/0/explored_by: slots 1 and 2 are one player (number 1): list both or neither"});
  // An empty list names neither slot, so it is taken. The save is parsed again so this apply
  // starts from the built bytes.
  systems[0]["explored_by"] = json::array();
  doc = Parse(test::BuildSave(plan));
  EXPECT_EQ(Apply(*doc, systems), std::vector<std::string>{});
  EXPECT_EQ(Systems(*doc)[0]["explored_by"], json::array());
}

// A savegame whose galaxy does not read: one fault, whatever the document says of it; the dump
// says "Corrupt save file" and gives nothing.
TEST(GalaxyDocument, GalaxyThatDoesNotReadIsOneFault) {
  auto plan = test::DefaultSave();
  // Only filler follows the players, so the galaxy cannot be read.
  plan.after = {Bytes(8, 0xCE)};
  auto doc = Parse(test::BuildSave(plan));
  // The list's content does not matter; the single fault sits on /systems as a whole.
  EXPECT_EQ(Apply(*doc, json::array({{{"number", 0}, {"name", "A"}}, {{"number", 1}}})),
            std::vector<std::string>{"/systems: Corrupt save file"});
  RecordingSink sink;
  NullProgress progress;
  EXPECT_FALSE(DumpSystems(*doc, sink, progress));
  EXPECT_EQ(sink.messages, std::vector<std::string>{"Corrupt save file"});
}

}  // namespace
}  // namespace q3
