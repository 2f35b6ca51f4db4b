// String tables from arbitrary bytes: a loose file, then the same bytes as a zip archive
// asked for every member the editor reads. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>

#include "fuzz_input_file.h"
#include "gamedata/string_table.h"

namespace {

void Exercise(const q3::StringTable& t) {
  (void)t.FindText("SPECS001");
  (void)t.FindText("");
  (void)t.List("RACE");
  (void)t.EntriesBeforeRace();
  for (const auto& e : t.Entries()) (void)q3::StringTable::EntryText(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    q3::GameArchive plain(q3::fuzz::InputFile(".txt", data, size));
    if (!plain.Failed()) {
      q3::StringTable t;
      t.Load(plain);
      Exercise(t);
    }
  }
  const std::string archivePath = q3::fuzz::InputFile(".qvd", data, size);
  for (const char* member : {"wStrings/wsTechnology.txt", "wStrings/wsUIElem.txt", "wStrings/wsEnumsPlanetary.txt",
                             "wStrings/wsPlanetScreen.txt", "wStrings/wsRaceDesc.txt"}) {
    q3::StringTable t;
    if (!q3::LoadStringTable(archivePath, member, t)) break;
    Exercise(t);
  }
  return 0;
}
