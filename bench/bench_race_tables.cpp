// Loading the race pick tables from a large racemodifiers member, beside reading its lines
// alone from the same archive. The goal: the load stays within twice the plain read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "gamedata/game_archive.h"
#include "players/race_tables.h"
#include "ratio_reporter.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace {

constexpr int kTemplates = 400;
// Each group gets a row in RacePicks and a table of its own below.
constexpr int kGroups = 200;  // each with an option table of 22 lines: about 5,000 lines in all

struct Fixture {
  q3::test::TempDir dir;
  std::string archive = dir.File("Spreadsheets.qvd");
  // Counts every line the lambda appends: 404 for Racemod, 203 for RacePicks and 23 per group,
  // 4,600 in all, giving 5,207; both benchmarks report it as their items.
  int lines = 0;
  Fixture() {
    std::string text;
    // Lines end in CR LF, and unlike the string tables the text is not converted to UTF-16.
    auto line = [&](const std::string& l) {
      text += l + "\r\n";
      ++lines;
    };
    line("TableStart\tRacemod");
    line(
        "ColumnHeadingsStart\tSpecies\tRace\tUISpecies\tModifiers\tBioFood\tMinFood\tFoodVal\tPopFood\tEnviron\tTechs");
    line("RowHeadingsStart");
    for (int i = 0; i < kTemplates; ++i)
      line("Stock race " + std::to_string(i) + "\t" + std::to_string(i % 8) + "\t" + std::to_string(i % 16) +
           "\t0\t\"FoodProd += 0.25, IndProd = 1, ResProd += 0.5\"\t1.0\t0.5\t2\t1\t3\t1.0");
    line("TableEnd");
    line("TableStart\tRacePicks");
    line("ColumnHeadingsStart\tName\tkUnicode\tType");
    for (int g = 0; g < kGroups; ++g)
      line(std::to_string(g) + "\tGroup" + std::to_string(1000 + g) + "\tPG" + std::to_string(100000 + g) + "\t" +
           (g % 2 ? "Radio" : "CheckBox"));
    line("TableEnd");
    for (int g = 0; g < kGroups; ++g) {
      line("TableStart\tGroup" + std::to_string(1000 + g));
      line("ColumnHeadingsStart\tSpecies\tRace\tA\tB\tC\tD\tE\tF");
      line("RowHeadingsStart");
      line("kUnicode\t\t\tPOA\tPOB\tPOC\tPOD\tPOE\tPOF\t\t");
      line("kUnicodD\t\t\tPOA\tPOB\tPOC\tPOD\tPOE\tPOF");
      line("Modifiers\t\t\tFood += -1\tNone\tFood += 1\tInd = 2, Res += 1\tNone\tSpy += 3");
      for (int n = 0; n < 16; ++n)
        line("Race " + std::to_string(n) + "\t" + std::to_string(n / 2) + "\t" + std::to_string(n % 2) +
             "\t-3\tR\t3\tX\t6\t-1");
      line("TableEnd");
    }
    // The archive's only member; ReadLinesAlone opens it through kRaceModifiersMember, while
    // LoadRacePickTables is given just the archive path.
    q3::test::WriteZip(archive, {{"Spreadsheets/racemodifiers.txt", text}});
  }
};

Fixture& Data() {
  static Fixture f;
  return f;
}

void ReadLinesAlone(benchmark::State& state) {
  auto& f = Data();
  for (auto _ : state) {
    // Opened afresh each iteration, as LoadRacePickTables opens it each call, so both times
    // include the open.
    q3::GameArchive archive(f.archive);
    archive.OpenMember(std::string(q3::kRaceModifiersMember));
    std::string line;
    std::size_t chars = 0;
    while (archive.ReadLine(line) >= 1) chars += line.size();
    benchmark::DoNotOptimize(chars);
  }
  state.SetItemsProcessed(state.iterations() * f.lines);
}

void LoadRacePickTables(benchmark::State& state) {
  auto& f = Data();
  q3::RecordingSink sink;
  for (auto _ : state) {
    // A new set of tables each iteration, so the load always fills empty tables.
    q3::RacePickTables tables;
    if (!q3::LoadRacePickTables(f.archive, tables, sink)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(tables.groups.data());
  }
  state.SetItemsProcessed(state.iterations() * f.lines);
}

}  // namespace

BENCHMARK(ReadLinesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadRacePickTables)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown flags end the run before any benchmark starts.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const char *load = "LoadRacePickTables", *read = "ReadLinesAlone";
  // A filter may run only one of the two; the ratio is printed only when both times exist.
  if (reporter.times.contains(load) && reporter.times.contains(read))
    std::printf("%-48s real %.2f  cpu %.2f\n",
                "load / read lines (goal <= 2):", reporter.times[load] / reporter.times[read],
                reporter.cpu[load] / reporter.cpu[read]);
  benchmark::Shutdown();
  return 0;
}
