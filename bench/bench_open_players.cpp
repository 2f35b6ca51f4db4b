// Open of savegames whose bulk is player records and ship designs (every player slot filled,
// hundreds of designs per player, thousands of technologies) at 2, 10 and 50 MB, each paired
// with a plain read of the same file into a fresh buffer: "ratio" is Open / read.
#include <benchmark/benchmark.h>

#include "app/document.h"
#include "bench_common.h"
#include "gamedata/string_table.h"
#include "player_heavy.h"

namespace {

using q3::bench::PlayerHeavy;
using Fixture = q3::bench::PlayerHeavySave;

Fixture& Sized(int megabytes) { return PlayerHeavy(megabytes); }

void Describe(benchmark::State& state, const Fixture& f) {
  state.counters["MB"] = double(f.size) / 1e6;
  state.counters["designs"] = double(f.designs);
  state.counters["techs"] = double(f.technologies);
}

void PlainRead(benchmark::State& state) {
  auto& f = Sized(int(state.range(0)));
  ReadWholeFile(state, f.path, f.size);
  Describe(state, f);
}

// Open (load and parse, without the name tables) against the plain read, pair by pair.
void OpenVsRead(benchmark::State& state) {
  auto& f = Sized(int(state.range(0)));
  Paired(
      state, [&] { ReadIntoFreshBuffer(f.path, f.size); }, [&] { OpenOnce(f.path); }, "read", "open");
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.size));
  Describe(state, f);
}

void OpenWithNames(benchmark::State& state) {
  auto& f = Sized(int(state.range(0)));
  q3::RecordingSink sink;
  q3::NullProgress progress;
  const q3::OpenOptions options{"", f.names, ""};
  for (auto _ : state) {
    auto doc = q3::OpenDocument(f.path, sink, progress, options);
    if (!doc || doc->techs.Records().back().displayName.Bytes().rfind("Technology", 0) != 0) state.SkipWithError("names");
    benchmark::DoNotOptimize(doc.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.size));
}

// The name lookup alone: thousands of keys against thousands of lines.
void AssignNames(benchmark::State& state) {
  auto& f = Sized(int(state.range(0)));
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto doc = q3::OpenDocument(f.path, sink, progress);
  q3::StringTable names;
  q3::LoadStringTable(f.names, "wStrings/wsTechnology.txt", names);
  for (auto _ : state) {
    q3::AssignDisplayNames(doc->techs, names);
    benchmark::DoNotOptimize(doc->techs.Records().data());
  }
  state.counters["technologies"] = double(doc->techs.Records().size());
  state.counters["lines"] = double(names.Entries().size());
}

}  // namespace

BENCHMARK(PlainRead)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenVsRead)->Arg(2)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWithNames)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(AssignNames)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
