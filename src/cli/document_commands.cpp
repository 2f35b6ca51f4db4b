// dump, apply: the savegame as one JSON document, and many edits at once from one.
#include <cstdio>

#include "app/apply.h"
#include "app/diff.h"
#include "app/dump.h"
#include "app/history.h"
#include "cli/cli.h"
#include "platform/native.h"

namespace q3::cli {

namespace {

// The text of CHANGES: a file, or standard input for "-". Null after saying why.
std::optional<std::string> ReadChanges(const std::string& path) {
  // A file path: a missing or unreadable file leaves bytes empty, and moving that empty optional
  // out returns null after the message.
  if (path != "-") {
    auto read = ReadWholeFile(path);
    if (!read.bytes)
      std::cerr << "q3save apply: " << TerminalText(path) << ": " << kUnableToOpenFile << " (" << read.reason << ")\n";
    return std::move(read.bytes);
  }
  // Standard input is read in 64 KiB chunks until fread returns 0; ferror then tells a read error
  // from the end of input. An empty input yields an empty string, not null.
  std::string text;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, got);
  if (std::ferror(stdin)) {
    std::cerr << "q3save apply: standard input: " << kUnableToOpenFile << '\n';
    return std::nullopt;
  }
  return text;
}

void PrintFaults(const std::string& changes, const std::vector<ApplyFault>& faults) {
  for (const auto& f : faults)
    std::cerr << "q3save apply: " << TerminalText(changes == "-" ? std::string("standard input") : changes) << ": "
              << TerminalText(f.Text()) << '\n';
  // The closing line counts the faults, e.g. "nothing written (1 fault)" or "(3 faults)".
  std::cerr << "q3save apply: nothing written (" << faults.size() << (faults.size() == 1 ? " fault" : " faults")
            << ")\n";
}

void AddDumpCommand(CLI::App& app, Context& ctx) {
  auto* cmd = app.add_subcommand("dump", "Write the savegame as one JSON document, for apply");
  struct Options {
    std::string game;
    std::string output = "-";
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("GAME", o->game, "Savegame")->required();
  cmd->add_option("-o,--output", o->output, "Write the document to FILE (default: standard output)")
      ->type_name("FILE");
  OnRun(*cmd, ctx, [&ctx, o] {
    // The output is checked before the savegame is opened, so a dump aimed at GAME itself is
    // refused with exit 2 before any reading.
    if (!CheckExportTarget(ctx, o->game, o->output)) return kExitUsage;
    auto doc = Open(ctx, o->game);
    if (!doc) return kExitFailure;
    const auto dump = DumpDocument(*doc, Config(ctx), ctx.sink, ctx.progress);
    if (!dump) return kExitFailure;
    return WriteExport(ctx, o->game, o->output,
                       dump->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + '\n');
  });
}

void AddApplyCommand(CLI::App& app, Context& ctx) {
  auto* cmd = app.add_subcommand(
      "apply", "Apply a JSON document of changes (a dump, whole or in part) through the editors' rules and save");
  struct Options {
    std::string game;
    std::string changes;
    WriteTarget target;
    bool dryRun = false;
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("GAME", o->game, "Savegame")->required();
  cmd->add_option("CHANGES", o->changes, "The JSON document, or - for standard input")->required();
  AddWriteOptions(*cmd, o->target);
  cmd->add_flag("--dry-run", o->dryRun, "Show the changes and write nothing");
  cmd->add_flag("--json", o->json, "The changes made, machine-readable");
  OnRun(*cmd, ctx, [&ctx, o] {
    // A dry run skips the write-target check, so it needs neither -o nor --in-place and takes no
    // lock.
    if (!o->dryRun && !CheckWriteTarget(o->target, "apply")) return kExitUsage;
    const auto text = ReadChanges(o->changes);
    if (!text) return kExitUsage;
    // The whole CHANGES document is parsed before GAME is opened; any parse fault ends the run
    // with exit 2 and GAME untouched.
    auto parsed = ParseChanges(*text);
    if (!parsed.faults.empty()) {
      PrintFaults(o->changes, parsed.faults);
      return kExitUsage;
    }
    auto doc = Open(ctx, o->game);
    if (!doc) return kExitFailure;
    // A copy taken before the edits, so the listing shows only what this apply changed.
    const auto before = CloneDocument(*doc);
    const auto faults = ApplyChanges(*doc, parsed.json, Config(ctx), ctx.sink, ctx.progress);
    // One fault from any change means nothing is saved, even when other changes succeeded.
    if (!faults.empty()) {
      PrintFaults(o->changes, faults);
      return kExitUsage;
    }
    // The changes as diff shows them; the comparison rewrites its documents, so it gets copies.
    const auto after = CloneDocument(*doc);
    const auto differences = DiffDocuments(*before, *after, ctx.sink);
    if (o->json)
      PrintJson(DifferencesJson(differences));
    else if (differences.empty())
      std::cerr << "q3save apply: no changes\n";
    else
      PrintDifferences(differences);
    // A dry run still prints the differences, then exits 0 without writing.
    if (o->dryRun) return 0;
    return Save(ctx, *doc, o->target);
  });
}

}  // namespace

void AddDocumentCommands(CLI::App& app, Context& ctx) {
  AddDumpCommand(app, ctx);
  AddApplyCommand(app, ctx);
}

}  // namespace q3::cli
