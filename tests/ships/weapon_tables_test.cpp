/*
 * Checks how weapon rows are read from spreadsheet tables. WeaponRowsOf maps each row's cells to
 * WeaponRow fields by column heading, across every parsed table. LoadWeaponRows picks the archive
 * member for a ComponentKind, parses it, and reports a member or archive it cannot open through
 * the sink.
 */
#include "ships/weapon_tables.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3 {
namespace {

// Lines are passed without line endings, and Finish is called only after the last AddLine.
std::vector<SpreadsheetTable> Parse(std::initializer_list<std::string_view> lines) {
  SpreadsheetParser p;
  for (auto l : lines) p.AddLine(l);
  return p.Finish();
}

// Rows from both tables come back as one list in table order, so Bolt from the second table is
// rows[2]. The first cell of each row is its name, not a column value.
TEST(WeaponTables, RowsAreReadByHeadingFromEveryTable) {
  const auto rows = WeaponRowsOf(Parse({
      "TableStart\tBeams",
      // Headings in any case and order; an unknown one is skipped; "NearDamg" repeats and the
      // last column counts.
      "ColumnHeadingsStart\tweapon#\tNEARDAMG\tSomething\tFireDlay\tMultfire\tNearDamg\tunispace\tShldPen",
      "RowHeadingsStart",
      "Laser\t7\t10\tx\t2.5\t3\t12\t4.5\t0.25",
      "Short\t8",  // missing cells read 0
      "TableEnd",
      "TableStart\tMore",
      // Every other column, and a cell beyond the headings, which has no name.
      "ColumnHeadingsStart\tFarDamag\tDmgDisSt\tDmgDisEn\tDmgDelta\tMaxAccry\tAccDisSt\tAccDisEn\tSystCost\tArmrPier",
      "Bolt\t1\t2\t3\t-0.5\t0.9\t5\t6\t70\t0.75\t99",
      "TableEnd",
  }));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Laser");
  EXPECT_EQ(rows[0].weaponNumber, 7);
  // The NEARDAMG column holds 10 and the later NearDamg column holds 12, so this reads 12.
  EXPECT_EQ(rows[0].nearDamage, 12);
  // FireDlay reads 2.5 even though the unknown Something column, holding x, comes before it.
  EXPECT_EQ(rows[0].fireDelay, 2.5);
  EXPECT_EQ(rows[0].multiFire, 3);
  EXPECT_EQ(rows[0].space, 4.5);
  EXPECT_EQ(rows[0].shieldPenetration, 0.25);
  EXPECT_EQ(rows[0].cost, 0);  // no such column
  EXPECT_EQ(rows[1].weaponNumber, 8);
  EXPECT_EQ(rows[1].nearDamage, 0);

  const WeaponRow& b = rows[2];
  EXPECT_EQ(b.name, "Bolt");
  // The nine named columns map one to one, in heading order, onto these fields; the trailing 99 is
  // checked nowhere.
  EXPECT_EQ(std::vector<double>({b.farDamage, b.damageStart, b.damageEnd, b.damageDelta, b.maxAccuracy, b.accuracyStart,
                                 b.accuracyEnd, b.cost, b.armorPiercing}),
            std::vector<double>({1, 2, 3, -0.5, 0.9, 5, 6, 70, 0.75}));
}

// The two member paths differ in the letter case of their folder, and each is still found for its
// kind.
TEST(WeaponTables, EachKindReadsItsMemberAndReportsWhatDoesNotOpen) {
  test::TempDir dir;
  const std::string archive = dir.File("Spreadsheets.qvd");
  test::WriteZip(
      archive, {{"spreadsheets/WEAPONSTABLE.txt", "TableStart\tW\nColumnHeadingsStart\tWeapon#\nA\t4\nTableEnd\n"},
                {"Spreadsheets/FighterWeapons.txt", "TableStart\tF\nColumnHeadingsStart\tNearDamg\nB\t5\nTableEnd\n"}});
  // Collects every report; the two successful loads must leave it empty before the failures are
  // checked.
  RecordingSink sink;

  const auto weapons = LoadWeaponRows(ComponentKind::Weapon, archive, sink);
  ASSERT_TRUE(weapons);
  ASSERT_EQ(weapons->size(), 1u);
  EXPECT_EQ((*weapons)[0].weaponNumber, 4);
  const auto fighters = LoadWeaponRows(ComponentKind::Fighter, archive, sink);
  ASSERT_TRUE(fighters);
  EXPECT_EQ((*fighters)[0].nearDamage, 5);
  EXPECT_TRUE(sink.messages.empty());

  // No missile member in the archive, then no archive at all: the same report.
  EXPECT_FALSE(LoadWeaponRows(ComponentKind::Missile, archive, sink));
  const std::string missing = dir.File("missing.qvd");
  EXPECT_FALSE(LoadWeaponRows(ComponentKind::Weapon, missing, sink));
  // In both cases the message names the archive path, not the member, so it does not say whether
  // the member or the archive was missing.
  EXPECT_EQ(sink.messages, (std::vector<std::string>{
                               "Unable to load " + archive + " file\n\nCheck Edit->Settings from the main menu",
                               "Unable to load " + missing + " file\n\nCheck Edit->Settings from the main menu"}));
}

}  // namespace
}  // namespace q3
