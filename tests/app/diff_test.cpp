/*
 * Tests that DiffDocuments turns the change between two parsed savegames into one line per decoded
 * field, giving area, field, before and after, and reports leftover changed bytes as "Undecoded"
 * counts for each stretch of the file. It also tests History's undo, redo, step bound, saving in
 * between, and edit naming. Each diff test parses the demo save twice, edits one copy, and diffs
 * it against the untouched copy. Galaxy edits go through GalaxyState: Read first, then the edit,
 * then WriteSystems. The test then compares the joined Text() lines exactly, or checks the area
 * and field of every difference.
 */
#include "app/diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/history.h"
#include "galaxy/galaxy_edit.h"
#include "save/codec.h"
#include "save/galaxy.h"
#include "save/technologies.h"
#include "support/demo.h"
#include "support/galaxy_builder.h"
#include "support/game_text.h"

namespace q3 {
namespace {

// Formats v as uppercase hexadecimal with no prefix, so 26 gives "1A". The 24-byte buffer holds
// the 16 digits of any 64-bit size plus the terminator.
std::string Hex(std::size_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%zX", v);
  return buf;
}
using test::operator""_gt;

// The parse failure is only recorded, with its error text, so on failure this returns a null
// pointer.
std::unique_ptr<Document> Demo() {
  RecordingSink sink;
  NullProgress progress;
  auto parsed = ParseDocument(test::DemoSave(), sink, progress);
  EXPECT_TRUE(parsed.document) << parsed.error;
  return std::move(parsed.document);
}

// DiffDocuments gets clones, so the const inputs are never handed to it and one document can
// safely be passed as both sides.
std::vector<Difference> Diff(const Document& a, const Document& b) {
  auto x = CloneDocument(a), y = CloneDocument(b);
  RecordingSink sink;
  return DiffDocuments(*x, *y, sink);
}

// Every line ends in "\n", so an empty list gives "" and each expected string ends in a newline.
std::string Lines(const std::vector<Difference>& differences) {
  std::string s;
  for (const auto& d : differences) s += d.Text() + "\n";
  return s;
}

// Galaxy edits go through the galaxy state and its commit, as the galaxy dialog's OK does.
void EditGalaxy(Document& doc, const std::function<void(GalaxyState&)>& edit) {
  RecordingSink sink;
  NullProgress progress;
  // The state is read from the document's image, edited, then written back with WriteSystems. A
  // failing ASSERT here returns from this helper only, not from the calling test.
  GalaxyState galaxy(doc.image);
  ASSERT_TRUE(galaxy.Read(sink, progress));
  edit(galaxy);
  ASSERT_TRUE(galaxy.WriteSystems(sink));
}

// A document diffed with itself gives nothing. A save rewrite of it changes bytes that no decoded
// field explains, and those bytes must be reported by count and offset.
TEST(Diff, SavegameAgainstItselfAndItsNoEditSaveIsEmpty) {
  auto doc = Demo();
  EXPECT_EQ(Lines(Diff(*doc, *doc)), "");
  auto saved = CloneDocument(*doc);
  ASSERT_TRUE(RewriteForSave(*saved));
  ASSERT_NE(saved->image.Data(), doc->image.Data());  // the markers moved
  // Equal as saved, yet the files differ: how many bytes and where, never "no differences".
  std::string where;
  // n counts the differing bytes and where lists their offsets. Bytes at 5 and 26 give "0x5,
  // 0x1A".
  int n = 0;
  for (std::size_t i = 0; i < doc->image.Data().size(); ++i)
    if (doc->image.Data()[i] != saved->image.Data()[i]) where += (n++ ? ", 0x" : "0x") + Hex(i);
  ASSERT_GT(n, 0);
  // The wording follows n: 1 gives "1 byte differs", and 3 gives "3 bytes differ".
  EXPECT_EQ(Lines(Diff(*doc, *saved)), "Undecoded: " + std::to_string(n) +
                                           (n == 1 ? " byte differs" : " bytes differ") + " that every save sets (at " +
                                           where + ")\n");
}

// An empty expected string means the test checks only that each line's area and field read "Lanes
// added", not the full text.
struct EditCase {
  const char* name;
  std::function<void(Document&)> edit;
  std::string expected;  // every line of the diff
};

// Each case edits a fresh demo copy, and the diff against an untouched copy must hold that one
// change and nothing else.
TEST(Diff, OneEditShowsExactlyThatChange) {
  const std::vector<EditCase> cases = {
      {"rename player",
       [](Document& d) {
         // Changing the slot alone leaves the image as it was; WritePlayerRecords puts the new
         // name into the bytes that are compared.
         d.players.slots[1].name = "Admiral Vlad"_gt;
         ASSERT_TRUE(WritePlayerRecords(d));
       },
       "Players: slot 1 (Admiral Vance): name: \"Admiral Vance\" -> \"Admiral Vlad\"\n"},
      {"settings", [](Document& d) { d.settings.difficulty = 0; }, "Settings: difficulty: Hard -> Easy\n"},
      {"design name",
       [](Document& d) {
         // The design is read at the offset stored for slot 1's design 1, renamed, and committed
         // back to the same slot and index.
         auto read = ReadDesignAt(d.image, d.players.slots[1].designs[1]);
         ASSERT_TRUE(read);
         read->design.name = "Longerbow"_gt;
         ASSERT_TRUE(CommitDesign(d, 1, 1, read->design));
       },
       "Designs: slot 1 (Admiral Vance) design 1 (Longbow): name: \"Longbow\" -> \"Longerbow\"\n"},
      {"lane added",
       [](Document& d) {
         // A lane edit made through the galaxy state. The case gives no expected text, so only the
         // area and field of each line are checked.
         EditGalaxy(d, [](GalaxyState& g) {
           RecordingSink sink;
           ASSERT_EQ(EditStarlane(g, 0, -1, 5, sink), LaneEditResult::Ok);
         });
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = Demo();
    auto after = Demo();
    c.edit(*after);
    const auto differences = Diff(*before, *after);
    if (!c.expected.empty()) {
      EXPECT_EQ(Lines(differences), c.expected);
    } else {
      ASSERT_FALSE(differences.empty());
      // Area and field are joined with a space, so the check reads "Lanes added".
      for (const auto& d : differences) EXPECT_EQ(d.area + " " + d.field, "Lanes added") << d.Text();
    }
  }
}

// A value that differs never reads as equal: numbers get as many decimals as tell them apart,
// a lane is named by its systems as well as their numbers, and a combat limit of -1 is the
// game's "unlimited".
TEST(Diff, DifferingValuesReadAsDifferent) {
  // Both documents get the same edit, with after false for one and true for the other, so the only
  // difference is the value under test.
  const struct {
    const char* name;
    std::function<void(Document&, bool after)> edit;
    std::string expected;
  } cases[] = {
      {"lane length in its last bits",
       [](Document& d, bool after) {
         EditGalaxy(d, [after](GalaxyState& g) {
           // Picks the first system that has a lane. Its lengths are 16 + 35245/65536 = 16.537796…
           // and 16 + 35246/65536 = 16.537811…. At four decimals both read 16.5378, so the diff
           // uses five: 16.53780, trimmed to 16.5378, against 16.53781.
           auto s = std::find_if(g.systems.begin(), g.systems.end(), [](auto& s) { return !s.lanes.empty(); });
           ASSERT_NE(s, g.systems.end());
           s->lanes[0].length = 16 + (after ? 35246 : 35245) / 65536.0;
         });
       },
       "Lanes: system 1 (Kessik) lane 0 (Aldebaran) -> 1 (Kessik): length: 16.5378 -> 16.53781\n"},
      {"combat limit", [](Document& d, bool after) { d.settings.combatLimit = after ? -1 : 20; },
       "Settings: combat limit: 20 -> unlimited\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = Demo();
    auto after = Demo();
    c.edit(*before, false);
    c.edit(*after, true);
    EXPECT_EQ(Lines(Diff(*before, *after)), c.expected);
  }
}

// After player 1 explores everything, each difference must be one of three knowledge fields. Its
// after value must mention a 1.
TEST(Diff, ExploreShowsOnlyWhatThePlayerNowKnows) {
  auto before = Demo();
  auto after = Demo();
  EditGalaxy(*after, [](GalaxyState& g) {
    RecordingSink sink;
    NullProgress progress;
    ASSERT_TRUE(ExploreAllSystems(g, 1, sink, progress).ok);
  });
  // The planets' knowledge lists grow: the galaxy section is longer, and still decoded.
  ASSERT_GT(after->image.Data().size(), before->image.Data().size());
  // Diff runs on the grown image, so the longer galaxy section must still be matched field by
  // field.
  const auto differences = Diff(*before, *after);
  ASSERT_FALSE(differences.empty());
  // Exploring marks systems and the lanes between them as known to player 1.
  for (const auto& d : differences) {
    const std::string what = d.area + " " + d.field;
    EXPECT_TRUE(what == "Systems explored by" || what == "Lanes known by" || what == "Lanes travelled by") << d.Text();
    // A loose check: the after text only has to contain the digit 1.
    EXPECT_NE(d.after.find('1'), std::string::npos) << d.Text();
  }
}

// Every field of a lane is compared as itself: a change of one field shows that field alone,
// with both values.
TEST(Diff, EachLaneFieldIsComparedOnItsOwn) {
  // Each case names the field the diff must report and flips that one field on a lane record. The
  // type swaps between 'L' and 'H', each mask toggles one bit, and the length grows by 2.5.
  const struct {
    const char* field;
    std::function<void(StarlaneRecord&)> edit;
  } cases[] = {
      {"type", [](StarlaneRecord& l) { l.type = l.type == 'L' ? 'H' : 'L'; }},
      {"known by", [](StarlaneRecord& l) { l.knownMask ^= 1u << 7; }},
      {"travelled by", [](StarlaneRecord& l) { l.travelledMask ^= 1u << 9; }},
      {"length", [](StarlaneRecord& l) { l.length += 2.5; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    auto before = Demo();
    auto after = Demo();
    // original.from starts below zero, so only the first lane of type 'L' is copied and edited.
    // ASSERT_GE then confirms that such a lane existed.
    StarlaneRecord original;
    EditGalaxy(*after, [&](GalaxyState& g) {
      for (auto& s : g.systems)
        for (auto& lane : s.lanes)
          if (original.from < 0 && lane.type == 'L') {
            original = lane;
            c.edit(lane);
          }
      ASSERT_GE(original.from, 0);
    });
    const auto differences = Diff(*before, *after);
    // Exactly one difference, in the named field, with different before and after text.
    ASSERT_EQ(differences.size(), 1u) << Lines(differences);
    EXPECT_EQ(differences[0].area, "Lanes");
    EXPECT_EQ(differences[0].field, c.field);
    EXPECT_NE(differences[0].before, differences[0].after);
  }
}

// Exploring a whole generated galaxy (systems, lane masks and the planets' knowledge lists) is
// compared field by field: systems and lanes, never as bytes of the galaxy section.
TEST(Diff, ExploringAGeneratedGalaxyIsDecoded) {
  // Parses a save built around a generated galaxy, then has player 1 explore it in a clone. Every
  // resulting difference must come from a decoded system or lane field.
  RecordingSink sink;
  NullProgress progress;
  auto before = ParseDocument(test::SaveWithGalaxy(test::GeneratedGalaxy(40, 4, 2)), sink, progress).document;
  ASSERT_TRUE(before);
  auto after = CloneDocument(*before);
  EditGalaxy(*after, [](GalaxyState& g) {
    RecordingSink quiet;
    NullProgress none;
    ASSERT_TRUE(ExploreAllSystems(g, 1, quiet, none).ok);
  });
  ASSERT_NE(after->image.Data(), before->image.Data());
  const auto differences = Diff(*before, *after);
  ASSERT_FALSE(differences.empty());
  for (const auto& d : differences) EXPECT_NE(d.area, "Undecoded") << d.Text();
}

// XOR with 0x5A always changes the byte, so exactly one header byte differs.
TEST(Diff, ChangeInAnUndecodedStretchIsReportedAsBytes) {
  auto before = Demo();
  auto after = Demo();
  // Byte 14 lies among the header's uninterpreted bytes.
  after->image.PatchU8(14, after->image.Data()[14] ^ 0x5A);
  EXPECT_EQ(Lines(Diff(*before, *after)), "Undecoded: 1 byte differs inside the header\n");
}

// Each block changes a decoded field and some bytes in the same stretch. The undecoded count must
// cover only the flipped bytes, not the bytes of the decoded change.
TEST(Diff, UndecodedBytesCountBesideADecodedChangeOfTheSameStretch) {
  // The difficulty and an uninterpreted byte, both in the header.
  {
    auto before = Demo();
    auto after = Demo();
    after->settings.difficulty = 0;
    after->image.PatchU8(14, after->image.Data()[14] ^ 0x5A);
    EXPECT_EQ(Lines(Diff(*before, *after)),
              "Settings: difficulty: Hard -> Easy\n"
              "Undecoded: 1 byte differs inside the header\n");
  }
  // A technology's key, a byte its record skips and one of the bytes before the list, all in
  // the rest of the file.
  {
    auto before = Demo();
    auto after = Demo();
    const auto from = EncodeKey("SPCLKREQ"), to = EncodeKey("SPCLKRQ2");
    const Bytes& image = after->image.Data();
    const auto at = std::search(image.begin(), image.end(), from.begin(), from.end());
    ASSERT_NE(at, image.end());
    // The key must occur once, so the match is the technology record and no other bytes.
    ASSERT_EQ(std::search(at + 1, image.end(), from.begin(), from.end()), image.end());  // the record only
    const auto keyAt = std::uint32_t(at - image.begin());
    const auto list = TechnologyListOffset(*after);
    ASSERT_TRUE(list);
    TechTable table;
    KeptRanges kept;
    NullProgress progress;
    // The reader fills kept with the byte ranges it passes over without decoding. The test picks
    // from them the first 4-byte range after the key.
    ReadTechnologyList(after->image.View(), *list, table, progress, &kept);
    // The four bytes the record skips before its number (a changed count would not read).
    const auto skipped = std::find_if(kept.begin(), kept.end(),
                                      [&](const auto& r) { return r.first > keyAt && r.second - r.first == 4; });
    ASSERT_NE(skipped, kept.end());
    // beforeList is the byte just before the technology list begins.
    const std::size_t inside = skipped->first, beforeList = *list - 1;
    // The new key is as long as the old one, so nothing behind it moves.
    after->image.Replace(keyAt, to, 8);
    after->image.PatchU8(inside, after->image.Data()[inside] ^ 0x5A);
    after->image.PatchU8(beforeList, after->image.Data()[beforeList] ^ 0x5A);
    // The index is looked up in the unedited document, where the old key still exists.
    const int n = before->techs.FindTech("SPCLKREQ");
    // The key shows as a decoded change. The two flipped bytes, one inside the record and one
    // before the list, add up to "2 bytes".
    EXPECT_EQ(Lines(Diff(*before, *after)), "Technologies: technology " + std::to_string(n) +
                                                " (SPCLKREQ): key: SPCLKREQ -> SPCLKRQ2\n" +
                                                "Undecoded: 2 bytes differ inside the rest of the file\n");
  }
  // A design's name and a byte it keeps without showing; a system's name and one of the eight
  // bytes behind its coordinates.
  {
    auto before = Demo();
    auto after = Demo();
    auto read = ReadDesignAt(after->image, after->players.slots[1].designs[0]);
    ASSERT_TRUE(read);
    read->design.name = "Lancer Mark II"_gt;
    read->design.keptByte1 ^= 0x5A;
    ASSERT_TRUE(CommitDesign(*after, 1, 0, read->design));
    std::string system;
    EditGalaxy(*after, [&](GalaxyState& g) {
      auto& s = g.systems[0];
      // The old name is kept before renaming so the expected text can quote it.
      system = s.name.Bytes();
      // Adding the field sizes of the system record gives an offset of 3 into the eight bytes
      // behind the coordinates.
      const std::size_t behind = s.offset + 3 + 4 + 2 * s.storedNameLength + 2 + 24 + 3;
      g.Image().PatchU8(behind, g.Image().Data()[behind] ^ 0x5A);
      s.name = GameText::FromBytes(system + " Prime");
    });
    // Decoded lines come first: the design, then the system. Then come the undecoded lines, one
    // per stretch.
    EXPECT_EQ(Lines(Diff(*before, *after)),
              "Designs: slot 1 (Admiral Vance) design 0 (Lancer): name: \"Lancer\" -> \"Lancer Mark II\"\n"
              "Systems: system 0 (" +
                  system + "): name: \"" + system + "\" -> \"" + system + " Prime\"\n" +
                  "Undecoded: 1 byte differs inside design 0 of slot 1\n" +
                  "Undecoded: 1 byte differs inside the galaxy section\n");
  }
  // Records grown by longer names move everything behind them: only the one flipped byte is
  // undecoded.
  {
    // A longer design name, a new race key list, and a longer planet name all shift later bytes. A
    // flipped region owner and gravity bit add decoded changes. Only the single patched byte may
    // show as undecoded.
    auto before = Demo();
    auto after = Demo();
    auto read = ReadDesignAt(after->image, after->players.slots[1].designs[0]);
    ASSERT_TRUE(read);
    read->design.name = "A much longer design name"_gt;
    ASSERT_TRUE(CommitDesign(*after, 1, 0, read->design));
    after->races[1].keyList1 = {"GRPFARM"};
    // A planet renamed longer and one of its regions given to another owner.
    EditGalaxy(*after, [](GalaxyState& g) {
      RecordingSink sink;
      const auto system =
          std::find_if(g.systems.begin(), g.systems.end(), [](const SystemRecord& s) { return !s.planets.empty(); });
      ASSERT_NE(system, g.systems.end());
      auto planet = g.ReadPlanet(system->planets[0].offset, sink);
      ASSERT_TRUE(planet);
      ASSERT_FALSE(planet->regions.empty());
      planet->name = GameText::FromBytes(planet->name.Bytes() + " Major");
      // XOR 1 flips the lowest bit, so the gravity always changes.
      planet->gravity ^= 1;
      // The owner toggles between 3 and 2, so it differs whatever it was.
      planet->regions[0].owner = planet->regions[0].owner == 3 ? 2 : 3;
      ASSERT_TRUE(g.WritePlanet(*planet, sink));
      // The last of the eight bytes behind the last system's coordinates.
      const auto& last = g.systems.back();
      // Offset 7 is the last of the eight bytes behind the last system's coordinates, with the
      // same sum as above.
      const std::size_t behind = last.offset + 3 + 4 + 2 * last.storedNameLength + 2 + 24 + 7;
      g.Image().PatchU8(behind, g.Image().Data()[behind] ^ 0x5A);
    });
    const auto differences = Diff(*before, *after);
    // Five decoded lines and one undecoded line.
    ASSERT_EQ(differences.size(), 6u) << Lines(differences);
    EXPECT_EQ(differences.back().Text(), "Undecoded: 1 byte differs inside the galaxy section");
    for (std::size_t i = 0; i + 1 < differences.size(); ++i)
      EXPECT_NE(differences[i].area, "Undecoded") << differences[i].Text();
  }
}

// Each edit is recorded with the state captured just before it. Undoing every step must then give
// back each earlier state exactly, and redoing every step must give back each later one.
TEST(History, UndoAndRedoRestoreTheDocumentByteForByte) {
  const std::vector<EditCase> edits = {
      {"Rename Player",
       [](Document& d) {
         d.players.slots[2].name = "Queen Ssith the Longer"_gt;
         ASSERT_TRUE(WritePlayerRecords(d));
       },
       ""},
      {"Explore All Systems",
       [](Document& d) {
         EditGalaxy(d, [](GalaxyState& g) {
           RecordingSink sink;
           NullProgress progress;
           ASSERT_TRUE(ExploreAllSystems(g, 2, sink, progress).ok);
         });
       },
       ""},
      {"Change Settings", [](Document& d) { d.settings.turnLength = 3; }, ""},
      {"Ship Edit",
       [](Document& d) {
         auto read = ReadDesignAt(d.image, d.players.slots[1].designs[0]);
         ASSERT_TRUE(read);
         read->design.name = "A much longer design name"_gt;
         ASSERT_TRUE(CommitDesign(d, 1, 0, read->design));
       },
       ""},
      {"Edit Race", [](Document& d) { d.races[1].keyList1 = {"GRPFARM"}; }, ""},
  };
  auto doc = Demo();
  History history;
  // states[0] is the opened document, and each edit appends the state after it, so five edits give
  // six states.
  std::vector<DocumentState> states{CaptureState(*doc)};
  for (const auto& e : edits) {
    auto before = CaptureState(*doc);
    e.edit(*doc);
    doc->edited = true;
    // Record gets the state from before the edit and the document as it is now.
    history.Record(std::move(before), *doc, e.name);
    states.push_back(CaptureState(*doc));
  }
  ASSERT_EQ(history.StepCount(), edits.size());
  EXPECT_EQ(history.UndoName(), "Edit Race");
  auto same = [&](const DocumentState& s) {
    EXPECT_EQ(doc->image.Data(), s.image);
    EXPECT_EQ(doc->settings, s.settings);
    EXPECT_EQ(doc->players.slots, s.slots);
    EXPECT_TRUE(doc->races == s.races);
  };
  // With six states, i-- > 0 tests before it decrements, so i runs 4, 3, 2, 1, 0, and each undo is
  // compared with the state one step back.
  for (std::size_t i = states.size() - 1; i-- > 0;) {
    ASSERT_TRUE(history.Undo(*doc));
    same(states[i]);
  }
  EXPECT_FALSE(doc->edited);  // back where it was opened, the saved state
  EXPECT_FALSE(history.Undo(*doc));
  EXPECT_EQ(history.RedoName(), "Rename Player");
  // Redo walks forward from states[1] to the last state.
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(history.Redo(*doc));
    same(states[i]);
  }
  EXPECT_TRUE(doc->edited);
}

// A save rewrites the header and markers after an edit. Undo must still reach the opened bytes,
// and redo must reach the saved bytes with edited cleared.
TEST(History, SaveInBetweenKeepsUndoAndRedoWhole) {
  auto doc = Demo();
  History history;
  const Bytes opened = doc->image.Data();
  auto before = CaptureState(*doc);
  doc->players.slots[1].name = "Vance the Second"_gt;
  ASSERT_TRUE(WritePlayerRecords(*doc));
  history.Record(std::move(before), *doc, "Rename Player");

  const Bytes unsaved = doc->image.Data();
  ASSERT_TRUE(RewriteForSave(*doc));  // Save: header and markers rewritten
  // Rebase gets the bytes from before the rewrite and the rewritten document.
  history.Rebase(unsaved, *doc);
  // Marks the current step as the saved one, which is why the redo below clears edited.
  history.MarkSaved();
  doc->edited = false;
  const Bytes saved = doc->image.Data();

  ASSERT_TRUE(history.Undo(*doc));
  EXPECT_EQ(doc->image.Data(), opened);
  EXPECT_EQ(doc->players.slots[1].name, "Admiral Vance"_gt);
  EXPECT_TRUE(doc->edited);
  ASSERT_TRUE(history.Redo(*doc));
  EXPECT_EQ(doc->image.Data(), saved);
  EXPECT_FALSE(doc->edited);
}

TEST(History, KeepsTheNewestStepsWithinItsBounds) {
  auto doc = Demo();
  // Five edits set turnLength to 10 through 14, and only the last three steps are kept. Undoing
  // all of them stops before the step that set 12, where turnLength is 11.
  History history(/*maxSteps=*/3);
  for (int i = 0; i < 5; ++i) {
    auto before = CaptureState(*doc);
    doc->settings.turnLength = std::uint32_t(10 + i);
    history.Record(std::move(before), *doc, "Change Settings");
  }
  EXPECT_EQ(history.StepCount(), 3u);
  while (history.Undo(*doc)) {
  }
  EXPECT_EQ(doc->settings.turnLength, 11u);
  EXPECT_TRUE(doc->edited);  // the saved state was dropped with the oldest steps
  // An edit that changes nothing is no step.
  auto before = CaptureState(*doc);
  // The document equals the captured state, so no step is recorded and RedoName still names the
  // undone step.
  history.Record(std::move(before), *doc, "Nothing");
  EXPECT_EQ(history.RedoName(), "Change Settings");
}

// DescribePlayerEdit names the edit by what changed. A slot name alone gives "Rename Player", race
// bytes give "Edit Race", and changes across two slots give "Edit Players".
TEST(History, PlayerEditsAreNamedByWhatChanged) {
  const std::vector<std::pair<std::function<void(Document&)>, std::string>> cases = {
      {[](Document& d) { d.players.slots[1].name = "Vlad"_gt; }, "Rename Player"},
      {[](Document& d) { d.races[0].bytes[0] = 5; }, "Edit Race"},
      {[](Document& d) {
         d.players.slots[1].name = "Vlad"_gt;
         d.players.slots[2].colour = 7;
       },
       "Edit Players"},
  };
  for (const auto& [edit, name] : cases) {
    auto doc = Demo();
    const auto before = CaptureState(*doc);
    edit(*doc);
    EXPECT_EQ(DescribePlayerEdit(before, *doc), name);
  }
}

}  // namespace
}  // namespace q3
