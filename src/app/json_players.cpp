// Players, their races and their ship designs in the dump, and applying them.
#include "app/apply.h"
#include "app/dump.h"

namespace q3 {

using nlohmann::json;

std::optional<json> DumpPlayers(Document&, const Configuration&, MessageSink&) { return json::array(); }

std::optional<json> DumpDesigns(Document&, const Configuration&, MessageSink&) { return json::array(); }

void ApplyPlayers(ApplyContext& ctx, const json& players, const std::string& pointer) {
  if (ctx.Array(players, pointer) && !players.empty()) ctx.Fault(pointer, "players cannot be applied yet");
}

void ApplyDesigns(ApplyContext& ctx, const json& designs, const std::string& pointer) {
  if (ctx.Array(designs, pointer) && !designs.empty()) ctx.Fault(pointer, "designs cannot be applied yet");
}

}  // namespace q3
