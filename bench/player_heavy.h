#pragma once
// A savegame whose bulk is player records and ship designs, as the large savegames of a long
// game are: every player slot filled, designs of every component kind, thousands of
// technologies with a name table. Built once per size and kept for the run.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace q3::bench {

inline constexpr int kPlayers = 33;

// "TK" and six digits: eight characters, one key per technology.
inline std::string TechKey(int i) {
  const std::string digits = std::to_string(i % 1000000);
  return "TK" + std::string(6 - digits.size(), '0') + digits;
}

struct PlayerHeavySave {
  q3::test::TempDir dir;
  std::string path = dir.File("players.GAM");
  std::string names = dir.File("wStrings.qvd");
  std::size_t size = 0;
  std::size_t designs = 0;
  int technologies = 0;

  // after: sections behind the player section (a galaxy), counted in the size asked for.
  explicit PlayerHeavySave(int megabytes, std::vector<q3::Bytes> after = {}) {
    auto plan = q3::test::DefaultSave();
    for (auto& section : after) plan.after.push_back(std::move(section));
    plan.header.players.resize(31);
    plan.players.records.assign(kPlayers, q3::test::PlayerRecordSpec{});
    technologies = 2000 + 200 * megabytes;
    std::string table = "; names\n";
    plan.players.techs.clear();
    for (int i = 0; i < technologies; ++i) {
      q3::test::TechSpec t;
      t.key = TechKey(i);
      plan.players.techs.push_back(t);
      // The names in reverse order, so each lookup walks far into the table.
      table += "\\*" + TechKey(technologies - 1 - i) + " Technology number " +
               std::to_string(technologies - 1 - i) + "\n";
    }
    // Designs fill what the technologies leave of the size asked for.
    const std::size_t base = q3::test::BuildSave(plan).size();
    const std::size_t designSize = q3::test::BuildDesign(q3::test::EveryKindDesign("Design")).size() + 4;
    const std::size_t target = std::size_t(megabytes) << 20;
    const std::size_t perPlayer = target > base ? (target - base) / designSize / kPlayers : 1;
    for (auto& r : plan.players.records) {
      for (std::size_t d = 0; d < perPlayer; ++d) r.designs.push_back(q3::test::EveryKindDesign("Design"));
      designs += r.designs.size();
    }
    const auto bytes = q3::test::BuildSave(plan);
    size = bytes.size();
    q3::test::WriteFile(path, bytes);
    q3::test::WriteZip(names, {{"wStrings/wsTechnology.txt", q3::test::Utf16Text(table)}});
  }
};

inline PlayerHeavySave& PlayerHeavy(int megabytes) {
  static std::map<int, std::unique_ptr<PlayerHeavySave>> fixtures;
  auto& f = fixtures[megabytes];
  if (!f) f = std::make_unique<PlayerHeavySave>(megabytes);
  return *f;
}

}  // namespace q3::bench
