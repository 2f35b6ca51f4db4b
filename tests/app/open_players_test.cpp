// The whole Open: player records with their designs and the technology list, and the edits
// that resize player records.
#include <gtest/gtest.h>

#include <random>

#include "app/document.h"
#include "support/demo.h"
#include "support/demo_game_data.h"
#include "support/game_text.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

using test::operator""_gt;

using test::BuildSave;
using test::DefaultSave;

// Records each progress call as text, so a test can compare the whole sequence at once.
class RecordingProgress : public Progress {
 public:
  void Show(std::string_view caption) override { calls.push_back("show " + std::string(caption)); }
  void Hide() override { calls.push_back("hide"); }
  void SetRange(int lower, int upper) override {
    calls.push_back("range " + std::to_string(lower) + ".." + std::to_string(upper));
  }
  void SetText(std::string_view text) override { calls.push_back("text " + std::string(text)); }
  void StepIt() override { calls.push_back("step"); }
  std::vector<std::string> calls;
};

// Keeps the sink beside the result so messages can be read after parsing; Parse returns it on the
// heap.
struct Parsed {
  ParseResult result;
  RecordingSink sink;
};

// Parses with no progress shown. Options default to empty, which leaves the game archives unset.
std::unique_ptr<Parsed> Parse(const Bytes& bytes, const OpenOptions& options = {}) {
  auto p = std::make_unique<Parsed>();
  NullProgress progress;
  p->result = ParseDocument(bytes, p->sink, progress, options);
  return p;
}

// Reads the 32-bit value 8 bytes into the player section, which the resize tests treat as the
// section's length. sectionOffset must be set, since it is dereferenced.
std::uint32_t SectionLength(const Document& doc) {
  return GetU32(doc.image.Data().data() + *doc.players.sectionOffset + 8);
}

TEST(OpenPlayers, FillsEverySlotAndDesignLocationAsBuilt) {
  auto plan = DefaultSave();
  test::PlayerSectionLayout layout;
  const auto bytes = BuildSave(plan, &layout);
  RecordingSink sink;
  RecordingProgress progress;
  auto r = ParseDocument(bytes, sink, progress);
  ASSERT_TRUE(r.document) << r.error;
  const auto& doc = *r.document;
  // The offsets the builder reports are the reference for every offset the parser finds.
  EXPECT_EQ(doc.players.sectionOffset, layout.sectionOffset);
  ASSERT_EQ(doc.players.slots.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto& slot = doc.players.slots[k];
    const auto& built = layout.players[k];
    const auto& rec = plan.players.records[k];
    EXPECT_TRUE(slot.hasRecord);
    EXPECT_EQ(slot.recordStart, built.recordStart);
    EXPECT_EQ(slot.recordLength, built.recordLength);
    EXPECT_EQ(slot.nameFieldOffset, built.nameFieldOffset);
    EXPECT_EQ(slot.colour, rec.colour);
    EXPECT_EQ(slot.flag, rec.flag);
    EXPECT_EQ(slot.speciesByte, rec.speciesByte);
    EXPECT_EQ(slot.raceOwnerId, rec.raceOwnerId);
    ASSERT_EQ(slot.designs.size(), built.designs.size());
    for (std::size_t i = 0; i < slot.designs.size(); ++i) {
      EXPECT_EQ(slot.designs[i].offset, built.designs[i].offset);
      EXPECT_EQ(slot.designs[i].length, built.designs[i].length);
    }
  }
  // The header's names stay; the record's name field is only located.
  EXPECT_EQ(doc.players.slots[0].name, "New Zeraths"_gt);
  ASSERT_EQ(doc.techs.count, 3u);
  EXPECT_EQ(doc.techs.Records()[1].key, "HULLOPT");
  // Without name archives the technology names fall back to the stored names and the missing
  // archive is reported once.
  EXPECT_EQ(doc.techs.Records()[1].displayName, "Option"_gt);
  // No option names the archive, so its path is empty between the two spaces.
  EXPECT_EQ(sink.messages, (std::vector<std::string>{"Unable to load  file, check Settings"}));

  // There is one progress round per list: the range is the item count, and each item gives one
  // step. That makes 4 steps for the players and 3 for the technologies.
  std::vector<std::string> expected = {"show Progress", "range 0..4", "text Reading Player Records..."};
  expected.insert(expected.end(), 4, "step");
  expected.insert(expected.end(), {"hide", "show Progress", "range 0..3", "text Reading Technologies..."});
  expected.insert(expected.end(), 3, "step");
  expected.push_back("hide");
  EXPECT_EQ(progress.calls, expected);
}

TEST(OpenPlayers, RecordCountsAndMissingSection) {
  struct Case {
    const char* what;
    std::size_t records;
    bool ok;
  } cases[] = {
      {"no records: the technologies follow the end byte at once", 0, true},
      {"fewer records than slots", 2, true},
      {"more records than slots, within the slot table", 33, true},
      {"more records than the slot table holds", 34, false},
  };
  // The boundary lies between 33 and 34 records: 33 still fit the slot table, while 34 make the
  // file corrupt.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto plan = DefaultSave();
    // resize both trims the default records and pads with default specs.
    plan.players.records.resize(c.records, test::PlayerRecordSpec{});
    auto p = Parse(BuildSave(plan));
    if (!c.ok) {
      EXPECT_EQ(p->result.error, "Corrupt save file");
      continue;
    }
    ASSERT_TRUE(p->result.document) << p->result.error;
    const auto& doc = *p->result.document;
    EXPECT_EQ(doc.techs.count, 3u);
    // Only the first slots, as many as there are records, have a record.
    for (std::size_t k = 0; k < doc.players.slots.size(); ++k) EXPECT_EQ(doc.players.slots[k].hasRecord, k < c.records);
  }
  auto plan = DefaultSave();
  // A save without a player section is refused as corrupt.
  plan.withPlayers = false;
  EXPECT_EQ(Parse(BuildSave(plan))->result.error, "Corrupt save file");
}

TEST(OpenPlayers, OopsEntriesAreReportedAndTheWalkGoesOn) {
  auto plan = DefaultSave();
  // Record 1 gives one 'Oops' message of its own kind; record 2 gives three of the other kind.
  plan.players.records[1].oopsKind = true;
  plan.players.records[2].oopsUnits = 3;
  plan.players.records[3].oopsUnits = 0xFFFFFFFF;  // garbled: a bounded number of messages
  auto p = Parse(BuildSave(plan));
  ASSERT_TRUE(p->result.document) << p->result.error;
  // 1 + 3 + 16 (the bound per entry) messages in all: a few are shown, the rest counted. The
  // missing technology names that follow are no odd data and are always told.
  const std::vector<std::string> shown = {"We've got an 'Oops'",
                                          "Something went 'oops'",
                                          "Something went 'oops'",
                                          "Something went 'oops'",
                                          "Something went 'oops'",
                                          "15 more messages like these were not shown",
                                          "Unable to load  file, check Settings"};
  // 20 messages in all: the 'Oops' and four 'went oops' are shown, which is 5, and the other 15
  // are counted.
  EXPECT_EQ(p->sink.messages, shown);
  // The walk went on past all three odd records, so the technology list after them is read in
  // full.
  EXPECT_EQ(p->result.document->techs.count, 3u);
}

TEST(OpenPlayers, UnknownComponentOrHullPartKindIsCorrupt) {
  for (bool hull : {false, true}) {
    auto plan = DefaultSave();
    auto& design = plan.players.records[1].designs[1];
    // One letter changed in a kind name of record 1's second design is enough to refuse the whole
    // file.
    if (hull)
      design.hullParts[0].kind = "ShipHulX";
    else
      design.components[0].kind = "ShipIteX";
    EXPECT_EQ(Parse(BuildSave(plan))->result.error, "Corrupt save file") << hull;
  }
}

TEST(OpenPlayers, TruncationAndByteFlipsNeverCrash) {
  auto plan = DefaultSave();
  // With nothing after the technologies, the file ends with the last technology.
  plan.after.clear();
  const auto bytes = BuildSave(plan);
  ASSERT_TRUE(Parse(bytes)->result.document);
  // The file ends with the last technology: every shorter cut is refused.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    auto p = Parse(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)));
    ASSERT_FALSE(p->result.document) << cut;
    // A very short cut can fail the format check before any section is reached; the other cuts are
    // corrupt.
    ASSERT_TRUE(p->result.error == "Incompatible savegame format" || p->result.error == "Corrupt save file") << cut;
  }
  // A flip in the header tag is another format; any other flip either still opens, with the
  // image exactly as read and the sections Save rewrites still in place, or is corrupt.
  std::mt19937 rng(1234);
  for (int i = 0; i < 3000; ++i) {
    auto bad = bytes;
    // Each trial makes one to four flips. Each XORs a value from 1 to 255, so the byte always
    // changes.
    const int flips = 1 + int(rng() % 4);
    bool tagHit = false;
    for (int f = 0; f < flips; ++f) {
      const std::size_t at = rng() % bad.size();
      bad[at] ^= std::uint8_t(1 + rng() % 255);
      tagHit = tagHit || at < 8;
    }
    auto p = Parse(bad);
    SCOPED_TRACE(i);
    if (tagHit) {
      EXPECT_EQ(p->result.error, "Incompatible savegame format");
    } else if (p->result.document) {
      EXPECT_EQ(p->result.document->image.Data(), bad);
      // Whatever opens must still let the sections Save rewrites be written.
      EXPECT_TRUE(RewriteForSave(*p->result.document));
    } else {
      EXPECT_EQ(p->result.error, "Corrupt save file");
    }
  }
}

TEST(PlayerEdits, RenameResizesTheRecordAndShiftsLaterOffsets) {
  struct Case {
    std::string name;
  } cases[] = {{"Alexand"}, {"Al"}, {"Alina"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = BuildSave(DefaultSave());
    auto p = Parse(before);
    ASSERT_TRUE(p->result.document);
    auto& doc = *p->result.document;
    const auto old = doc.players.slots;
    const auto oldSection = SectionLength(doc);
    auto& alice = doc.players.slots[1];
    alice.name = GameText::FromBytes(c.name);
    alice.colour = 31;
    alice.flag = 37;
    alice.speciesByte = 2;
    ASSERT_TRUE(WritePlayerRecords(doc));

    // Each character takes two bytes: "Alexand" grows the image by 2*(7-5)=4, and "Al" shrinks it
    // by 6.
    const std::int64_t delta = 2 * (std::int64_t(c.name.size()) - 5);
    EXPECT_EQ(std::int64_t(doc.image.Length()), std::int64_t(before.size()) + delta);
    EXPECT_EQ(std::int64_t(SectionLength(doc)), std::int64_t(oldSection) + delta);
    for (std::size_t k = 0; k < old.size(); ++k) {
      // Slot 1's own start stays put; only later records move.
      const std::int64_t shift = k > 1 ? delta : 0;
      EXPECT_EQ(std::int64_t(doc.players.slots[k].recordStart), std::int64_t(old[k].recordStart) + shift) << k;
      // Slot 1's designs lie after its name field, so they move with the rename too.
      for (std::size_t i = 0; i < old[k].designs.size(); ++i)
        EXPECT_EQ(std::int64_t(doc.players.slots[k].designs[i].offset),
                  std::int64_t(old[k].designs[i].offset) + (k >= 1 ? delta : 0));
    }
    // The image reads back with the new values in the record.
    auto again = Parse(doc.image.Data());
    ASSERT_TRUE(again->result.document) << again->result.error;
    const auto& slots = again->result.document->players.slots;
    EXPECT_EQ(slots[1].colour, 31);
    EXPECT_EQ(slots[1].flag, 37);
    EXPECT_EQ(slots[1].speciesByte, 2);
    EXPECT_EQ(slots[1].raceOwnerId, old[1].raceOwnerId);
    for (std::size_t k = 0; k < slots.size(); ++k) {
      EXPECT_EQ(slots[k].recordStart, doc.players.slots[k].recordStart);
      EXPECT_EQ(slots[k].designs.size(), doc.players.slots[k].designs.size());
    }
    // The name field is found from the record start after the move.
    const auto name = doc.players.slots[1].recordStart + doc.players.slots[1].nameFieldOffset;
    Cursor cur(doc.image.View(), name);
    EXPECT_EQ(cur.Text().Bytes(), c.name);
  }
}

TEST(DesignEdits, LongerNameGrowsDesignSectionAndEveryLaterOffset) {
  auto p = Parse(BuildSave(DefaultSave()));
  ASSERT_TRUE(p->result.document);
  auto& doc = *p->result.document;
  const auto old = doc.players.slots;
  const auto oldSection = SectionLength(doc);
  const auto oldSize = doc.image.Length();
  auto read = ReadDesignAt(doc.image, doc.players.slots[1].designs[0]);
  ASSERT_TRUE(read);
  read->design.name = GameText::FromBytes(read->design.name.Bytes() + "-Mark-II");  // 8 characters more
  // Eight more characters at two bytes each make 16 bytes.
  const std::int64_t d = 16;
  ASSERT_TRUE(CommitDesign(doc, 1, 0, read->design));

  EXPECT_EQ(std::int64_t(doc.image.Length()), std::int64_t(oldSize) + d);
  EXPECT_EQ(std::int64_t(SectionLength(doc)), std::int64_t(oldSection) + d);
  const auto& alice = doc.players.slots[1];
  // The edited design keeps its offset and grows by 16; its next design and every later record
  // shift by 16.
  EXPECT_EQ(alice.designs[0].offset, old[1].designs[0].offset);
  EXPECT_EQ(std::int64_t(alice.designs[0].length), std::int64_t(old[1].designs[0].length) + d);
  EXPECT_EQ(std::int64_t(alice.designs[1].offset), std::int64_t(old[1].designs[1].offset) + d);
  for (std::size_t k = 2; k < old.size(); ++k) {
    EXPECT_EQ(std::int64_t(doc.players.slots[k].recordStart), std::int64_t(old[k].recordStart) + d);
    for (std::size_t i = 0; i < old[k].designs.size(); ++i)
      EXPECT_EQ(std::int64_t(doc.players.slots[k].designs[i].offset), std::int64_t(old[k].designs[i].offset) + d);
  }
  auto again = Parse(doc.image.Data());
  ASSERT_TRUE(again->result.document) << again->result.error;
  const auto& slot = again->result.document->players.slots[1];
  EXPECT_EQ(slot.designs[0].offset, alice.designs[0].offset);
  EXPECT_EQ(slot.designs[0].length, alice.designs[0].length);
  EXPECT_EQ(ReadDesignAt(again->result.document->image, slot.designs[0])->design.name, "Everything-Mark-II"_gt);

  EXPECT_FALSE(CommitDesign(doc, 1, 2, read->design));  // no such design
  EXPECT_FALSE(CommitDesign(doc, 9, 0, read->design));  // no such slot
}

TEST(OpenPlayers, NamesFromTheGameArchives) {
  test::TempDir dir;
  const auto archive = dir.File("wStrings.qvd");
  // Key lines begin with \* and the key. The space after "Light Hull" is not part of the name, as
  // the expected text shows.
  test::WriteZip(archive, {{"wStrings/wsTechnology.txt", test::Utf16Text("\\*HULLKEY Light Hull  \n"
                                                                         "\\*HULLOPT Reinforced Option\n")},
                           {"wStrings/wsUIElem.txt", test::Utf16Text("\\!RACE_\n  Terran\n  Saurian\n\n"
                                                                     "\\!SPECS00\n  Accord\n  Union\n\n"
                                                                     "\\!SPECS01\n  Dominion\n\n")}});
  OpenOptions options{archive, archive, {}};
  auto p = Parse(BuildSave(DefaultSave()), options);
  ASSERT_TRUE(p->result.document) << p->result.error;
  const auto& doc = *p->result.document;
  EXPECT_TRUE(p->sink.messages.empty());
  EXPECT_EQ(doc.techs.Records()[0].displayName, "Light Hull"_gt);
  EXPECT_EQ(doc.techs.Records()[1].displayName, "Reinforced Option"_gt);
  // Not named in the table, this technology falls back to its stored name.
  EXPECT_EQ(doc.techs.Records()[2].displayName, "Plating"_gt);
  ASSERT_EQ(doc.species.size(), 2u);
  // The species index picks the SPECS section and the race index picks the line: (0,1) is Union,
  // the second line of SPECS00, and (1,0) is Dominion. There is no SPECS02, so (2,0) gives an
  // empty name.
  EXPECT_EQ(RaceDisplayName(doc.species, 0, 1), "Union"_gt);
  EXPECT_EQ(RaceDisplayName(doc.species, 1, 0), "Dominion"_gt);
  EXPECT_EQ(RaceDisplayName(doc.species, 2, 0), ""_gt);

  // Only the missing second path is reported. The species still number two, so they are not read
  // from that path.
  p = Parse(BuildSave(DefaultSave()), OpenOptions{archive, dir.File("missing.qvd"), {}});
  ASSERT_TRUE(p->result.document);
  EXPECT_EQ(p->sink.messages,
            (std::vector<std::string>{"Unable to load " + dir.File("missing.qvd") + " file, check Settings"}));
  EXPECT_EQ(p->result.document->species.size(), 2u);
}

// The catalogue is decoded when first used, from the bytes as they were loaded, even when an
// edit has moved or changed them first.
TEST(OpenPlayers, TechnologiesDecodeFromTheBytesAsLoaded) {
  auto p = Parse(BuildSave(DefaultSave()));
  ASSERT_TRUE(p->result.document) << p->result.error;
  auto& doc = *p->result.document;
  // The catalogue is not decoded at load.
  EXPECT_FALSE(doc.techs.Decoded());
  const auto list = TechnologyListOffset(doc);
  ASSERT_TRUE(list);
  // Four bytes in front of everything, and the list's own first record garbled in place.
  doc.image.Replace(8, std::vector<std::uint8_t>{1, 2, 3, 4}, 0);
  EXPECT_TRUE(doc.techs.Decoded());
  std::vector<std::uint8_t> junk(64, 0xFF);
  // list is the offset from before the insertion, so this lands four bytes earlier in the moved
  // list, still inside the first record. The records are unaffected because they were decoded
  // already.
  doc.image.Replace(std::uint32_t(*list + 4 + 4), junk, 64);
  ASSERT_EQ(doc.techs.Records().size(), 3u);
  EXPECT_EQ(doc.techs.Records()[0].key, "HULLKEY");
  EXPECT_EQ(doc.techs.Records()[1].key, "HULLOPT");
}

TEST(OpenPlayers, DemoSavegameMatchesTheDemoGameData) {
  test::TempDir dir;
  test::WriteDemo(dir.Path().string());
  const auto strings = (dir.Path() / "game" / test::kDemoWStringsPath).string();
  RecordingSink sink;
  NullProgress progress;
  // Both archive fields get the demo's string table path.
  auto doc = OpenDocument((dir.Path() / "Demo.GAM").string(), sink, progress, OpenOptions{strings, strings, {}});
  ASSERT_TRUE(doc);
  EXPECT_TRUE(sink.messages.empty());
  // Every technology has its name from the string table but the hull options and armor
  // thicknesses, which the table does not name.
  for (const auto& t : doc->techs.Records()) {
    if (t.category == "ShHulOpt" || t.category == "ArmorThk" || t.category == "ShdGenSz" || t.category == "ShipWarp")
      continue;
    EXPECT_EQ(t.displayName, t.storedName) << t.key;
  }
  // FindTech returns an index, negative for an absent key, as the >= 0 checks below rely on.
  EXPECT_EQ(doc->techs.Records()[size_t(doc->techs.FindTech("WPLASER1"))].displayName, "Laser Cannon"_gt);
  // Each player's race record names the player's race.
  for (const auto& race : doc->races) {
    for (const auto& slot : doc->players.slots) {
      // Slots with id 0 are left out of this check.
      if (slot.hasRecord && slot.raceOwnerId == race.OwnerId() && slot.id != 0) {
        EXPECT_EQ(RaceDisplayName(doc->species, race.SpeciesIndex(), race.RaceNameIndex()), slot.raceName);
      }
    }
  }
  // Every key a design uses is in the catalogue.
  for (const auto& slot : doc->players.slots) {
    for (const auto& loc : slot.designs) {
      auto d = ReadDesignAt(doc->image, loc);
      ASSERT_TRUE(d);
      EXPECT_GE(doc->techs.FindTech(d->design.hullKey), 0) << d->design.hullKey;
      EXPECT_GE(doc->techs.FindTech(d->design.armorClassKey), 0);
      for (const auto& c : d->design.components) {
        // Empty component places carry no key to look up.
        if (c->Kind() != ComponentKind::Empty) {
          EXPECT_GE(doc->techs.FindTech(c->techKey), 0) << c->techKey;
        }
      }
    }
  }
}

}  // namespace
}  // namespace q3
