// diff: what differs between two savegames, field by field.
#include "app/diff.h"
#include "cli/cli.h"

namespace q3::cli {

namespace {

// Exit codes of diff, as diff(1) has them: 0 equal, 1 different, 2 trouble.
constexpr int kDiffEqual = 0;
// The value a diff run returns when both savegames opened and compared with nothing found; apply
// does not use these and returns its own codes.
constexpr int kDiffDifferent = 1;
constexpr int kDiffTrouble = 2;

}  // namespace

// Differences arrive grouped by area; a heading is printed each time the area changes from the
// previous entry's, so entries of one area that are not adjacent get a second heading.
void PrintDifferences(const std::vector<Difference>& differences) {
  std::string area;
  for (const auto& d : differences) {
    if (d.area != area) {
      area = d.area;
      std::cout << area << ":\n";
    }
    std::cout << "  ";
    if (!d.item.empty()) std::cout << TerminalText(d.item) << ": ";
    std::cout << TerminalText(d.field);
    // The "before -> after" part appears only if at least one side has text; with both empty the
    // line ends at the field.
    if (!d.before.empty() || !d.after.empty())
      std::cout << ": " << TerminalText(d.before) << " -> " << TerminalText(d.after);
    std::cout << '\n';
  }
}

// The strings go into JSON unescaped (PrintJson's writer escapes them); "equal" is true exactly
// when the list is empty, matching exit code 0.
nlohmann::json DifferencesJson(const std::vector<Difference>& differences) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& d : differences)
    list.push_back({{"area", d.area}, {"item", d.item}, {"field", d.field}, {"before", d.before}, {"after", d.after}});
  return {{"equal", differences.empty()}, {"differences", list}};
}

void AddDiffCommands(CLI::App& app, Context& ctx) {
  auto* cmd =
      app.add_subcommand("diff", "Compare two savegames field by field (exit code 0: equal, 1: different, 2: trouble)");
  struct Options {
    std::string a, b;
    bool json = false;
  };
  auto o = std::make_shared<Options>();
  cmd->add_option("A", o->a, "The first savegame")->required();
  cmd->add_option("B", o->b, "The second savegame")->required();
  cmd->add_flag("--json", o->json, "Machine-readable output");
  OnRun(*cmd, ctx, [&ctx, o] {
    auto a = Open(ctx, o->a);
    // A savegame that cannot be opened gives 2, not 1, so callers can tell trouble from a real
    // difference.
    if (!a) return kDiffTrouble;
    auto b = Open(ctx, o->b);
    if (!b) return kDiffTrouble;
    const auto differences = DiffDocuments(*a, *b, ctx.sink);
    if (o->json)
      PrintJson(DifferencesJson(differences));
    else if (differences.empty())
      std::cerr << "q3save diff: no differences\n";
    else
      PrintDifferences(differences);
    return differences.empty() ? kDiffEqual : kDiffDifferent;
  });
}

}  // namespace q3::cli
