// Spreadsheet tables from arbitrary bytes: a loose file, then the same bytes as a zip archive
// asked for every member the editor reads. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.h"
#include "gamedata/player_colours.h"
#include "gamedata/spreadsheet_table.h"

namespace {

void Exercise(const std::vector<q3::SpreadsheetTable>& tables) {
  (void)q3::FindTable(tables, "TableStart\tPlanetHabitability");
  for (const auto& t : tables) {
    for (const auto& r : t.rows) {
      (void)q3::ColumnOf(r, "SystCost");
      (void)q3::CellCountWithoutTrailingTabs(r);
      for (std::size_t i = 0; i <= r.cells.size(); ++i) {
        (void)q3::CellInt(r, i);
        (void)q3::CellReal(r, i);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    q3::GameArchive plain(q3::fuzz::InputFile(".txt", data, size));
    if (!plain.Failed()) Exercise(q3::LoadAll(plain));
  }
  const std::string archivePath = q3::fuzz::InputFile(".qvd", data, size);
  for (const char* member :
       {"Spreadsheets/PlayerColors.txt", "Spreadsheets/racemodifiers.txt", "Spreadsheets/habitability.txt",
        "Spreadsheets/WeaponsTable.txt", "Spreadsheets/MissileInfo.txt", "Spreadsheets/fighterweapons.txt"}) {
    auto tables = q3::LoadSpreadsheet(archivePath, member);
    if (!tables) break;
    Exercise(*tables);
  }
  q3::PlayerColourTable colours;
  q3::RecordingSink sink;
  colours.Load(archivePath, sink);
  return 0;
}
