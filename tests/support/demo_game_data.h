#pragma once
// The demo installation's reference data: every member of the two archives, with invented
// names and numbers. Each member's text lives in one place in demo_game_data.cpp.
#include <string>
#include <string_view>
#include <vector>

#include "support/zip_builder.h"

namespace q3::test {

// Paths below an installation folder (forward slashes; they work on every system).
inline constexpr std::string_view kDemoSpreadsheetsPath = "GameDataSets/Classic_01/GameData/Common/Spreadsheets.qvd";
inline constexpr std::string_view kDemoWStringsPath = "GameDataSets/Classic_01/GameData/English/wStrings.qvd";

struct DemoMember {
  std::string_view name;  // as stored in the archive: mixed case, unlike the names the editor asks for
  std::string_view text;  // spreadsheets: "|" stands for a tab; every "\n" is written as CR LF
  bool wide;              // string tables: UTF-16LE with byte-order mark
};

const std::vector<DemoMember>& DemoSpreadsheetMembers();
const std::vector<DemoMember>& DemoStringMembers();

// A member's bytes as they are stored in the archive.
std::string DemoMemberBytes(const DemoMember& member);

// Writes both archives below installFolder.
void WriteDemoGameData(const std::string& installFolder);

}  // namespace q3::test
