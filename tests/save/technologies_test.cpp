/*
 * Tests reading technology lists from save bytes. Lists are built as a 32-bit count followed by
 * records made by the test builder. The tests cover the decoded fields, lookups by key and by
 * attribute name, the attribute operators, and display names drawn from a string table. Garbled or
 * cut lists must throw CorruptSave. The lazy reader, ReadTechnologies, is checked against the full
 * ReadTechnologyList on hundreds of damaged inputs, and a copy of a lazily read table is shown to
 * outlive the bytes it was measured in.
 */
#include "save/technologies.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "gamedata/string_table.h"
#include "support/game_text.h"
#include "support/player_builder.h"

namespace q3 {
namespace {

using test::operator""_gt;

// Writes the count and each built record, then reads them back from offset 0. The returned end
// must equal the written size, so a reader that stops short of a record, or runs past one, fails
// here and not in the caller.
TechTable ReadList(const std::vector<test::TechSpec>& techs) {
  ByteWriter w;
  w.U32(std::uint32_t(techs.size()));
  for (const auto& t : techs) w.Raw(test::BuildTech(t));
  TechTable table;
  NullProgress progress;
  EXPECT_EQ(ReadTechnologyList(w.bytes, 0, table, progress), w.Size());
  return table;
}

// Builds a string table by adding each line in the order given.
StringTable Names(std::initializer_list<std::string_view> lines) {
  StringTable t;
  for (auto l : lines) t.AddLine(l);
  return t;
}

TEST(Technologies, ReadsEveryField) {
  test::TechSpec plan;
  plan.storedName = "Heavy Hull";
  plan.keyList = {"K1", "K2"};
  plan.grants = {{0, {"G0", 1}}, {5, {"G5A", 2}}, {5, {"G5B", 3}}, {31, {"G31", 4}}, {31, {"G31B", 5}}};
  plan.unreadEntries = 3;
  plan.attributes = {{"SystCost", -1.5, '-'}, {"MaxSpeed", 6, '/'}};
  plan.number = 0xA0B0C0D0;
  // The default second record checks that the reader carries on correctly after a record holding
  // every optional part.
  auto table = ReadList({plan, test::TechSpec{}});
  ASSERT_EQ(table.count, 2u);
  const auto& t = table.Records()[0];
  EXPECT_EQ(t.storedName, "Heavy Hull"_gt);
  // Ten is the byte count of "Heavy Hull".
  EXPECT_EQ(t.storedNameLength, 10u);
  EXPECT_EQ(t.displayName, "Heavy Hull"_gt);
  EXPECT_EQ(t.firstTag, "FIRSTTAG");
  EXPECT_EQ(t.category, "ShipHull");
  EXPECT_EQ(t.key, "HULLKEY");
  EXPECT_EQ(t.secondTag, "SECNDTAG");
  EXPECT_EQ(t.fifthKey, "FIFTHKEY");
  EXPECT_EQ(t.keyList, (std::vector<std::string>{"K1", "K2"}));
  ASSERT_EQ(t.grants.size(), 5u);
  EXPECT_EQ(t.grants[2].key, "G5B");
  EXPECT_EQ(t.grants[4].value, 5);
  // Two grants share group 31, the last group in the plan.
  EXPECT_EQ(t.lastGroupCount, 2u);
  EXPECT_EQ(t.text, "eight-bit text");
  ASSERT_EQ(t.attributes.size(), 2u);
  EXPECT_DOUBLE_EQ(t.attributes[0].value, -1.5);
  EXPECT_EQ(t.attributes[1].op, '/');
  EXPECT_EQ(t.number, 0xA0B0C0D0u);
}

TEST(Technologies, LookupsAndOperators) {
  test::TechSpec bare;
  bare.key = "EMPTYATT";
  bare.attributes = {};
  test::TechSpec upper;
  upper.key = "SHIPWARP";
  auto table = ReadList({bare, upper});
  EXPECT_EQ(table.FindTech("EMPTYATT"), 0);
  EXPECT_EQ(table.FindTech("SHIPWARP"), 1);
  EXPECT_EQ(table.FindTech("ShipWarp"), -1);  // keys compare case and all
  EXPECT_EQ(FindAttribute(table.Records()[0], "SystCost"), nullptr);
  EXPECT_NE(FindAttribute(table.Records()[1], "SystCost"), nullptr);
  EXPECT_EQ(FindAttribute(table.Records()[1], "SYSTCOST"), nullptr);
  // The default spec's first attribute is SystCost, and the third argument makes the name compare
  // ignore case.
  EXPECT_EQ(FindAttribute(table.Records()[1], "SYSTCOST", true), &table.Records()[1].attributes[0]);

  struct Case {
    char op;
    double result;
  } cases[] = {{'*', 20}, {'+', 12}, {'-', 8}, {'/', 5}, {'x', 10}, {0, 10}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ApplyOperator(10, 2, c.op), c.result) << c.op;
}

TEST(Technologies, DisplayNamesFromTheStringTable) {
  struct Case {
    std::string key;
    std::string name;
  } cases[] = {
      {"SHORT", "Longer Key Name"},                                  // a prefix takes the first line that contains it
      {"SHORTKEY", "Longer Key Name"}, {"  twoword ", "Two Words"},  // trimmed, case ignored, trailing blanks dropped
      {"NOSPACE", "\\*NOSPACE"},                                     // no space: the whole line
      {"UNKNOWN", "Stored"},                                         // no line: the stored name
      {"ShpHulSm", "Small Hull"},                                    // a line in mixed case still holds its key
  };
  std::vector<test::TechSpec> specs;
  for (const auto& c : cases) {
    test::TechSpec t;
    t.key = c.key;
    specs.push_back(t);
  }
  auto table = ReadList(specs);
  // The table holds both SHORTKEY and SHORT lines, and SHORT is looked up against both. The
  // TWOWORD line ends in spaces and a tab, which must be dropped from the name.
  AssignDisplayNames(table, Names({"\\*SHORTKEY Longer Key Name", "\\*SHORT Short Name", "\\*TWOWORD Two Words   \t",
                                   "\\*NOSPACE", "\\*ShpHulSm Small Hull"}));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(table.Records()[i].displayName.Bytes(), cases[i].name) << i;
}

TEST(Technologies, GarbledListsAreCorrupt) {
  ByteWriter w;
  // With only one record's bytes present, the reader must throw rather than trust the count.
  w.U32(0xFFFFFFFF);  // far more records than the bytes can hold
  w.Raw(test::BuildTech(test::TechSpec{}));
  TechTable table;
  NullProgress progress;
  EXPECT_THROW(ReadTechnologyList(w.bytes, 0, table, progress), CorruptSave);
  const auto one = test::BuildTech(test::TechSpec{});
  // Every prefix of a single record, from empty up to one byte short, must be refused.
  for (std::size_t cut = 0; cut < one.size(); ++cut) {
    ByteWriter t;
    t.U32(1);
    t.Raw(std::span(one).first(cut));
    EXPECT_THROW(ReadTechnologyList(t.bytes, 0, table, progress), CorruptSave) << cut;
  }
}

// Everything a record keeps, in one text, to compare two reads of the same list.
std::string Summary(const TechTable& table) {
  std::string out = std::to_string(table.count) + ";";
  for (const auto& t : table.Records()) {
    out += t.storedName.Bytes() + "|" + t.displayName.Bytes() + "|" + t.firstTag + "|" + t.category + "|" + t.key +
           "|" + t.secondTag + "|" + t.fifthKey + "|" + t.text + "|" + std::to_string(t.number) + "|" +
           std::to_string(t.lastGroupCount);
    for (const auto& k : t.keyList) out += "," + k;
    for (const auto& g : t.grants) out += "," + g.key + "=" + std::to_string(g.value);
    // The operator is a single character appended between name and value.
    for (const auto& a : t.attributes) out += "," + a.name + a.op + std::to_string(a.value);
    out += ";";
  }
  return out;
}

// Open measures the list and decodes it when first asked: it must accept exactly the lists the
// full read accepts, end where it ends and give the same records.
TEST(Technologies, MeasuredListsDecodeAsTheFullReadDoes) {
  test::TechSpec rich;
  rich.storedName = "A stored name longer than a short string";
  rich.keyList = {"K1", "K2", "K3"};
  rich.grants = {{0, {"G1", 1}}, {5, {"G2", 2}}, {31, {"G3", 3}}};
  rich.unreadEntries = 2;
  rich.attributes = {{"SystCost", 12.5, '+'}, {"UniSpace", 3, '*'}, {"MaxSpeed", 0.1, '-'}};
  // Two records: one with long names, several grant groups, unread entries and three attributes,
  // then a default one.
  ByteWriter w;
  w.U32(2);
  w.Raw(test::BuildTech(rich));
  w.Raw(test::BuildTech(test::TechSpec{}));
  NullProgress progress;
  RecordingSink sink;

  // Every byte in turn set to 0xFF and to 0x00 (counts and lengths among them), and every cut.
  std::vector<std::vector<std::uint8_t>> inputs{w.bytes};
  // For a list of N bytes this gives 3N + 1 inputs: the original, two byte overwrites per
  // position, and the prefix ending just before that position.
  for (std::size_t at = 0; at < w.bytes.size(); ++at) {
    for (std::uint8_t b : {std::uint8_t(0xFF), std::uint8_t(0x00)}) {
      inputs.push_back(w.bytes);
      inputs.back()[at] = b;
    }
    inputs.emplace_back(w.bytes.begin(), w.bytes.begin() + std::ptrdiff_t(at));
  }
  int accepted = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const auto& bytes = inputs[i];
    TechTable full, measured;
    std::optional<std::size_t> fullEnd, measuredEnd;
    try {
      fullEnd = ReadTechnologyList(bytes, 0, full, progress);
    } catch (const CorruptSave&) {
    }
    try {
      // Each read goes into its own table, so a throw in one cannot leave partial records in the
      // other.
      measuredEnd = ReadTechnologies(bytes, 0, measured, "", sink, progress);
    } catch (const CorruptSave&) {
    }
    // Both optionals stay empty when both readers throw, so accepting and refusing must match
    // input by input.
    ASSERT_EQ(fullEnd, measuredEnd) << "input " << i;
    if (!fullEnd) continue;
    ++accepted;
    // Measuring alone leaves the table undecoded. Summary reaches the records through Records,
    // which decodes, so Decoded must turn true after it.
    EXPECT_FALSE(measured.Decoded());
    EXPECT_EQ(Summary(measured), Summary(full)) << "input " << i;
    EXPECT_TRUE(measured.Decoded());
  }
  EXPECT_GT(accepted, 100);  // most single-byte changes land in names, keys and values
}

// A copy never refers to the bytes its source was measured in.
TEST(Technologies, CopiesAreDecoded) {
  ByteWriter w;
  w.U32(1);
  w.Raw(test::BuildTech(test::TechSpec{}));
  NullProgress progress;
  RecordingSink sink;
  TechTable copy;
  {
    // The bytes live on the heap so that they are filled with 0xEE and freed at the end of the
    // scope, while the copy lives on.
    auto bytes = std::make_unique<std::vector<std::uint8_t>>(w.bytes);
    TechTable measured;
    ReadTechnologies(*bytes, 0, measured, "", sink, progress);
    // The copy is taken while the measured table is still undecoded.
    copy = measured;
    std::fill(bytes->begin(), bytes->end(), std::uint8_t(0xEE));
  }
  ASSERT_EQ(copy.Records().size(), 1u);
  // The key is still right after its source bytes are overwritten and freed.
  EXPECT_EQ(copy.Records()[0].key, "HULLKEY");
}

}  // namespace
}  // namespace q3
