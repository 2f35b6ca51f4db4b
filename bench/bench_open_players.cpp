// Open of a savegame with every player slot filled, many ship designs and a few thousand
// technologies (with and without their name table), beside a plain read of the same file.
#include <benchmark/benchmark.h>

#include <fstream>

#include "app/document.h"
#include "bench_common.h"
#include "gamedata/string_table.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace {

constexpr int kDesignsPerPlayer = 60;
constexpr int kTechnologies = 4000;

std::string TechKey(int i) {
  char key[9];
  std::snprintf(key, sizeof key, "TK%06d", i);
  return key;
}

struct Fixture {
  q3::test::TempDir dir;
  std::string path = dir.File("players.GAM");
  std::string names = dir.File("wStrings.qvd");
  q3::Bytes bytes;
  std::size_t designs = 0;
  Fixture() {
    auto plan = q3::test::DefaultSave();
    plan.header.players.resize(31);
    plan.players.records.assign(33, q3::test::PlayerRecordSpec{});
    for (auto& r : plan.players.records) {
      for (int d = 0; d < kDesignsPerPlayer; ++d) r.designs.push_back(q3::test::EveryKindDesign("Design"));
      designs += r.designs.size();
    }
    plan.players.techs.clear();
    std::string table = "; names\n";
    for (int i = 0; i < kTechnologies; ++i) {
      q3::test::TechSpec t;
      t.key = TechKey(i);
      plan.players.techs.push_back(t);
      // The names in reverse order, so each lookup walks far into the table.
      table +=
          "\\*" + TechKey(kTechnologies - 1 - i) + " Technology number " + std::to_string(kTechnologies - 1 - i) + "\n";
    }
    bytes = q3::test::BuildSave(plan);
    q3::test::WriteFile(path, bytes);
    q3::test::WriteZip(names, {{"wStrings/wsTechnology.txt", q3::test::Utf16Text(table)}});
  }
};

Fixture& Large() {
  static Fixture f;
  return f;
}

void PlainRead(benchmark::State& state) {
  auto& f = Large();
  ReadWholeFile(state, f.path, f.bytes.size());
  state.counters["designs"] = double(f.designs);
  state.counters["MB"] = double(f.bytes.size()) / 1e6;
}

void OpenWithoutNames(benchmark::State& state) {
  auto& f = Large();
  OpenRepeatedly(state, f.path, f.bytes.size());
}

void OpenWithNames(benchmark::State& state) {
  auto& f = Large();
  q3::RecordingSink sink;
  q3::NullProgress progress;
  const q3::OpenOptions options{"", f.names, {}};
  for (auto _ : state) {
    auto doc = q3::OpenDocument(f.path, sink, progress, options);
    if (!doc || doc->techs.records.back().displayName.rfind("Technology", 0) != 0) state.SkipWithError("names");
    benchmark::DoNotOptimize(doc.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.bytes.size()));
}

// The name lookup alone: thousands of keys against thousands of lines.
void AssignNames(benchmark::State& state) {
  auto& f = Large();
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto doc = q3::OpenDocument(f.path, sink, progress);
  q3::StringTable names;
  q3::LoadStringTable(f.names, "wStrings/wsTechnology.txt", names);
  for (auto _ : state) {
    q3::AssignDisplayNames(doc->techs, names);
    benchmark::DoNotOptimize(doc->techs.records.data());
  }
  state.counters["technologies"] = double(doc->techs.records.size());
  state.counters["lines"] = double(names.Entries().size());
}

}  // namespace

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWithoutNames)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWithNames)->Unit(benchmark::kMillisecond);
BENCHMARK(AssignNames)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
