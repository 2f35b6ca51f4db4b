// The galaxy in the dump (systems, their lanes and exploration, planets and regions), and
// applying it.
#include "app/apply.h"
#include "app/dump.h"

namespace q3 {

using nlohmann::json;

std::optional<json> DumpSystems(Document&, MessageSink&, Progress&) { return json::array(); }

void ApplySystems(ApplyContext& ctx, const json& systems, const std::string& pointer) {
  if (ctx.Array(systems, pointer) && !systems.empty()) ctx.Fault(pointer, "systems cannot be applied yet");
}

}  // namespace q3
