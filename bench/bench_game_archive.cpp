// Reading reference data line by line: every line of the demo string tables, and of a large
// generated member, from a zip archive and from a loose file.
#include <benchmark/benchmark.h>

#include <string>

#include "gamedata/game_archive.h"
#include "gamedata/string_table.h"
#include "support/demo_game_data.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace {

// The same count sizes the generated text and the items that both Large benchmarks report, so
// changing it keeps their per-line rates comparable.
constexpr int kLargeLines = 20000;  // about 1.2 MB of 16-bit text

struct Fixture {
  q3::test::TempDir dir;
  std::string demo = dir.File("demo");
  // A loose directory path, not an archive: ReadEveryLine opens the demo string members from the
  // files WriteDemoGameData writes there.
  std::string wstrings = (dir.Path() / "demo" / q3::test::kDemoWStringsPath).string();
  std::string large = dir.File("Large.qvd");
  std::string largeLoose = dir.File("large.txt");
  Fixture() {
    q3::test::WriteDemoGameData(demo);
    std::string text;
    // Each key is five digits from 10000 up, so every key is distinct and the same width: i = 0
    // gives KEY10000, the last line KEY29999.
    for (int i = 0; i < kLargeLines; ++i) text += "\\*KEY" + std::to_string(10000 + i) + " A line of demo text\n";
    // The same UTF-16 bytes go into the zip and the loose file, so the two Large benchmarks differ
    // only in where the lines come from.
    const std::string bytes = q3::test::Utf16Text(text);
    q3::test::WriteZip(large, {{"wStrings/Large.txt", bytes}});
    q3::test::WriteText(largeLoose, bytes);
  }
};

// Built once, on first use, and shared by every benchmark in the process.
Fixture& Data() {
  static Fixture f;
  return f;
}

// A new archive per call, so every timed read includes opening the file and member; the character
// total is returned so the loop's work stays observable.
std::size_t ReadEveryLine(const std::string& path, const std::string& member) {
  q3::GameArchive archive(path);
  archive.OpenMember(member);
  std::string line;
  std::size_t chars = 0;
  while (archive.ReadWideLine(line) >= 1) chars += line.size();
  return chars;
}

void DemoStringMembers(benchmark::State& state) {
  auto& f = Data();
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const auto& m : q3::test::DemoStringMembers()) {
      benchmark::DoNotOptimize(ReadEveryLine(f.wstrings, std::string(m.name)));
      // Declared outside the loop, so this sums across all iterations, which SetBytesProcessed
      // expects as a total.
      bytes += q3::test::DemoMemberBytes(m).size();
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(DemoStringMembers)->Unit(benchmark::kMicrosecond);

void LargeMemberInArchive(benchmark::State& state) {
  auto& f = Data();
  for (auto _ : state) benchmark::DoNotOptimize(ReadEveryLine(f.large, "wstrings/large.txt"));
  state.SetItemsProcessed(state.iterations() * kLargeLines);
}
BENCHMARK(LargeMemberInArchive)->Unit(benchmark::kMillisecond);

void LargeLooseFile(benchmark::State& state) {
  auto& f = Data();
  for (auto _ : state) benchmark::DoNotOptimize(ReadEveryLine(f.largeLoose, ""));
  state.SetItemsProcessed(state.iterations() * kLargeLines);
}
BENCHMARK(LargeLooseFile)->Unit(benchmark::kMillisecond);

void LargeMemberStringTable(benchmark::State& state) {
  auto& f = Data();
  for (auto _ : state) {
    q3::StringTable table;
    // A fresh table per iteration, so building the entries is timed along with the reading.
    q3::LoadStringTable(f.large, "wStrings/Large.txt", table);
    benchmark::DoNotOptimize(table.Entries().size());
  }
}
BENCHMARK(LargeMemberStringTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
