#pragma once
// The savegame as one JSON document: everything the editors show, keyed as q3save's listings
// key it. `q3save dump` and the desktop editor's Export as JSON write it; apply (app/apply.h)
// takes it back, whole or in part.
#include <nlohmann/json.hpp>
#include <optional>

#include "app/config.h"
#include "app/document.h"
#include "platform/messages.h"

namespace q3 {

inline constexpr std::string_view kDumpFormat = "q3save-dump";
inline constexpr int kDumpVersion = 1;

// The whole document: "format", "version", "settings", "players", "designs", "systems". Null
// after reporting to the sink when a part cannot be read (a galaxy that does not read:
// "Corrupt save file").
std::optional<nlohmann::json> DumpDocument(Document& doc, const Configuration& config, MessageSink& sink,
                                           Progress& progress);

// The parts, one builder each, shared with the listings that show the same fields.
// The seven game settings as `info --json` has them (with difficulty_name).
nlohmann::json DumpSettings(const GameSettings& settings);
// Each slot as `players --json` has it, with "race": its race as `race-picks --json` has it.
std::optional<nlohmann::json> DumpPlayers(Document& doc, const Configuration& config, MessageSink& sink);
// Each design as `design --json` has it, with "slot" and "design" beside it.
std::optional<nlohmann::json> DumpDesigns(Document& doc, const Configuration& config, MessageSink& sink);
// Each system as `systems --json` has it, with "explored_by" (slots) in place of one player's
// "explored" and "planets" (each as `planets --json` has it, each region with its index as
// "region") in place of their count (app/json_galaxy.h builds them).
std::optional<nlohmann::json> DumpSystems(Document& doc, MessageSink& sink, Progress& progress);

}  // namespace q3
