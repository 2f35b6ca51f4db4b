// The whole document and its settings part; players, designs and the galaxy have files of
// their own (json_players.cpp, json_galaxy.cpp).
#include "app/dump.h"

namespace q3 {

using nlohmann::json;

json DumpSettings(const GameSettings& s) {
  // A difficulty of 4 or more gets null as its name rather than an entry of kDifficultyNames.
  return {{"turn_length", s.turnLength},
          {"turn_length_unlimited", s.turnLengthUnlimited},
          {"combat_limit", s.combatLimit},
          {"combat_timer", s.combatTimer},
          {"difficulty", s.difficulty},
          {"difficulty_name", s.difficulty < 4 ? json(kDifficultyNames[s.difficulty]) : json()},
          {"senate_victory", s.senateVictory},
          {"antaran_x_victory", s.antaranXVictory}};
}

// The parts are built in order, and the first that fails ends the dump with null. That part has
// already reported to the sink, and whatever was built so far is dropped.
std::optional<json> DumpDocument(Document& doc, const Configuration& config, MessageSink& sink, Progress& progress) {
  json j;
  j["format"] = kDumpFormat;
  j["version"] = kDumpVersion;
  j["settings"] = DumpSettings(doc.settings);
  auto players = DumpPlayers(doc, config, sink);
  if (!players) return std::nullopt;
  j["players"] = std::move(*players);
  auto designs = DumpDesigns(doc, config, sink);
  if (!designs) return std::nullopt;
  j["designs"] = std::move(*designs);
  auto systems = DumpSystems(doc, sink, progress);
  if (!systems) return std::nullopt;
  j["systems"] = std::move(*systems);
  return j;
}

}  // namespace q3
