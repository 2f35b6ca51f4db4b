// The race pick tables from arbitrary bytes, and the race editor on what they give: it may show
// odd tables, never crash. What OK writes must be a record the race section can hold.
#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.h"
#include "players/race_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  q3::RecordingSink sink;
  q3::RacePickTables tables;
  if (!q3::LoadRacePickTables(q3::fuzz::InputFile(".txt", data, size), tables, sink)) return 0;
  tables.descriptions = {{"KEY", q3::GameText::FromBytes("Text")}};
  const auto text = [](const char* s) { return q3::GameText::FromBytes(s); };
  q3::SpeciesTable species(10, {text("Species"), {text("Race A"), text("Race B")}});
  q3::RaceRecord record;
  record.bytes[0] = size > 0 ? data[0] % 10 : 0;
  if (!tables.groups.empty() && !tables.groups[0].options.empty()) {
    record.keyList1 = {tables.groups[0].key, "Race"};
    record.keyList2 = {tables.groups[0].options[0].key};
  }
  q3::RaceEditor editor(std::move(tables), species, record, sink);
  for (int item = -1; item <= int(editor.StockRaces().size()); ++item) {
    editor.ChangeStockRace(item);
    for (int g = -1; g <= int(editor.GroupLines().size()); ++g) {
      const auto view = editor.ShowGroup(g);
      for (int j = -1; j <= int(view.options.size()); ++j) editor.PickClicked(j);
    }
    const auto out = editor.Rewritten(record);
    if (out.key < 0 || out.keyList1.size() != (editor.HasPicks() ? out.keyList2.size() : out.keyList1.size()))
      __builtin_trap();
  }
  return 0;
}
