#include "cli/cli.h"

namespace q3::cli {

void AddWriteOptions(CLI::App& command, WriteTarget& target) {
  auto* out = command.add_option("-o,--output", target.output, "Write the edited savegame to a new file");
  auto* in = command.add_flag("--in-place", target.inPlace, "Rewrite the savegame itself, keeping GAME.bak");
  out->excludes(in);
  in->excludes(out);
}

bool CheckWriteTarget(const WriteTarget& target, std::string_view command) {
  if (!target.output.empty() || target.inPlace) return true;
  std::cerr << "q3save " << command << ": nothing written; give -o OUT (a new file) or --in-place\n";
  return false;
}

const Configuration& Config(Context& ctx) {
  if (!ctx.config) {
    std::optional<std::string> installFolder;
    if (!ctx.gameDir.empty()) installFolder = ctx.gameDir;
    ctx.config = LoadConfiguration(ctx.sink, installFolder);
  }
  return *ctx.config;
}

std::unique_ptr<Document> Open(Context& ctx, const std::string& path) {
  return OpenDocument(path, ctx.sink, ctx.progress, MakeOpenOptions(Config(ctx)));
}

int Save(Context& ctx, Document& doc, const WriteTarget& target) {
  const bool ok = target.inPlace ? SaveDocument(doc, doc.path, ctx.sink, true)
                                 : SaveDocument(doc, target.output, ctx.sink, false);
  return ok ? 0 : kExitFailure;
}

void OnRun(CLI::App& command, Context& ctx, std::function<int()> action) {
  command.callback([&ctx, action = std::move(action)] { ctx.exitCode = action(); });
}

void PrintJson(const nlohmann::json& j) {
  // Paths and game texts need not be valid UTF-8; a bad byte must not abort the output.
  std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace q3::cli
