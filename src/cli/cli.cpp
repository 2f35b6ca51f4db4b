#include "cli/cli.h"

#include <cstdio>

#include "gamedata/string_table.h"
#include "platform/native.h"

namespace q3::cli {

namespace {

// Messages about the reference data name their own file; every other message while a file is
// worked on is about that file.
bool NamesItsOwnFile(std::string_view text) { return text.starts_with(kUnableToLoad); }

// The savegame named by the command's GAME argument, if any.
std::string GameArgument(const WriteTarget& target) {
  if (!target.command) return {};
  try {
    const auto* game = target.command->get_option("GAME");
    return game->count() > 0 ? game->as<std::string>() : std::string();
  } catch (const CLI::Error&) {
    return {};
  }
}

}  // namespace

void StderrSink::Report(std::string_view text) {
  if (subject.empty() || NamesItsOwnFile(text))
    std::cerr << text << '\n';
  else
    std::cerr << "q3save: " << subject << ": " << text << '\n';
  if (!hinted_ && text.starts_with(kUnableToLoad)) {
    hinted_ = true;
    std::cerr << kGameDirHint << '\n';
  }
}

void StderrSink::ReportFailure(std::string_view text, std::string_view reason) {
  if (reason.empty()) return Report(text);
  Report(std::string(text) + " (" + std::string(reason) + ")");
}

void AddWriteOptions(CLI::App& command, WriteTarget& target) {
  auto* out = command.add_option("-o,--output", target.output, "Write the edited savegame to a new file");
  auto* in = command.add_flag("--in-place", target.inPlace, "Rewrite the savegame itself, keeping GAME.bak");
  out->excludes(in);
  in->excludes(out);
  target.command = &command;
}

bool CheckWriteTarget(WriteTarget& target, std::string_view command) {
  if (target.output.empty() && !target.inPlace) {
    std::cerr << "q3save " << command << ": nothing written; give -o OUT (a new file) or --in-place\n";
    return false;
  }
  const std::string game = GameArgument(target);
  if (!target.inPlace && !game.empty() && SameFile(target.output, game)) {
    // Writing over the savegame itself is an in-place edit, with its backup and its lock.
    target.inPlace = true;
    target.output.clear();
  }
  // A savegame that cannot be opened is reported by Open, which follows.
  if (target.inPlace && !game.empty()) target.lock = FileLock::Acquire(game);
  return true;
}

std::optional<GameText> GameName(std::string_view utf8, std::size_t maxChars, std::string_view command,
                                 std::string_view option) {
  auto converted = GameTextFromUtf8(utf8);
  if (!converted.Ok()) {
    std::cerr << "q3save " << command << ": " << option << ": " << converted.error << '\n';
    return std::nullopt;
  }
  if (converted.text.size() > maxChars) {
    std::cerr << "q3save " << command << ": " << option << ": longer than " << maxChars << " characters ("
              << converted.text.size() << ")\n";
    return std::nullopt;
  }
  return std::move(converted.text);
}

std::string TerminalText(std::string_view utf8) {
  std::string out;
  const auto escape = [&out](unsigned char c) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[c >> 4];
    out += digits[c & 15];
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '\t') {
      out += "\\t";
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F) {
      escape(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out.push_back(char(c));
      ++i;
      continue;
    }
    // A whole UTF-8 sequence is copied, except a C1 control (U+0080..U+009F, C2 80..C2 9F).
    const std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    bool whole = length != 0 && i + length <= utf8.size();
    for (std::size_t k = 1; whole && k < length; ++k) whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      escape(c);
      ++i;
    } else if (c == 0xC2 && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      escape(static_cast<unsigned char>(utf8[i + 1]));
      i += 2;
    } else {
      out.append(utf8.substr(i, length));
      i += length;
    }
  }
  return out;
}

const Configuration& Config(Context& ctx) {
  if (!ctx.config) {
    std::optional<std::string> installFolder;
    if (!ctx.gameDir.empty()) installFolder = ctx.gameDir;
    ctx.config = LoadConfiguration(ctx.sink, installFolder);
    // The folder named on the command line is what the user asked for; a Settings.ini left in
    // the working folder must not send the reads elsewhere.
    if (installFolder) SetDefaultSlots(*ctx.config);
  }
  return *ctx.config;
}

std::unique_ptr<Document> Open(Context& ctx, const std::string& path) {
  const auto options = MakeOpenOptions(Config(ctx));
  // From here on the command works on this savegame; its messages name it.
  ctx.sink.subject = path;
  return OpenDocument(path, ctx.sink, ctx.progress, options);
}

int Save(Context& ctx, Document& doc, const WriteTarget& target) {
  const std::string& path = target.inPlace ? doc.path : target.output;
  ctx.sink.subject = path;
  return SaveDocument(doc, path, ctx.sink, target.inPlace) ? 0 : kExitFailure;
}

bool CheckExportTarget(Context& ctx, const std::string& game, const std::string& output) {
  if (output == "-" || !SameFile(output, game)) return true;
  ctx.sink.subject = output;
  ctx.sink.Report(kExportIsTheSavegame);
  return false;
}

int WriteExport(Context& ctx, const std::string& game, const std::string& output, std::string_view bytes) {
  if (!CheckExportTarget(ctx, game, output)) return kExitUsage;
  if (output == "-") {
    std::cout.flush();
    UseBinaryStandardOutput();
    std::cout.write(bytes.data(), std::streamsize(bytes.size()));
    std::cout.flush();
    if (std::cout) return 0;
    ctx.sink.subject = "standard output";
    ctx.sink.Report(kUnableToWriteFile);
    return kExitFailure;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto written = WriteFileSafely(output, {data, bytes.size()}, false);
  if (written) return 0;
  ctx.sink.subject = output;
  ctx.sink.ReportFailure(kUnableToWriteFile, written.reason);
  return kExitFailure;
}

void OnRun(CLI::App& command, Context& ctx, std::function<int()> action) {
  command.callback([&ctx, action = std::move(action)] { ctx.exitCode = action(); });
}

void AddShowCommand(CLI::App& app, Context& ctx, const std::string& name, const std::string& description,
                    std::function<int(const Document& doc, bool json)> show) {
  auto* cmd = app.add_subcommand(name, description);
  struct Options {
    std::string game;
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("GAME", o->game, "Savegame")->required();
  cmd->add_flag("--json", o->json, "Machine-readable output");
  OnRun(*cmd, ctx, [&ctx, o, show = std::move(show)] {
    const auto doc = Open(ctx, o->game);
    return doc ? show(*doc, o->json) : kExitFailure;
  });
}

void PrintJson(const nlohmann::json& j) {
  // Game texts are converted to UTF-8 before they get here; a path need not be UTF-8, and a
  // bad byte must not abort the output.
  std::cout << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

}  // namespace q3::cli
