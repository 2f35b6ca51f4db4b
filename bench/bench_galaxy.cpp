// Explore All Systems + WriteSystems for one player on a large galaxy (255 systems of 9
// planets, 32 players), beside Open + Save of the same file: the bulk edit should cost no more
// than twice a plain open and save.
#include <benchmark/benchmark.h>

#include <fstream>
#include <map>
#include <memory>

#include "app/document.h"
#include "galaxy/galaxy_edit.h"
#include "save/galaxy.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace {

struct Fixture {
  q3::test::TempDir dir;
  std::string path = dir.File("galaxy.GAM");
  q3::Bytes bytes;
  Fixture(int planets, int regions) {
    auto plan = q3::test::DefaultSave();
    plan.header.players.resize(31);
    for (std::size_t i = 0; i < plan.header.players.size(); ++i) plan.header.players[i].id = std::uint8_t(i + 1);
    plan.after.push_back(q3::test::BuildGalaxy(q3::test::GeneratedGalaxy(255, planets, regions)));
    bytes = q3::test::BuildSave(plan);
    q3::test::WriteFile(path, bytes);
  }
};

Fixture& Galaxy(int planets, int regions) {
  static std::map<std::pair<int, int>, std::unique_ptr<Fixture>> fixtures;
  auto& f = fixtures[{planets, regions}];
  if (!f) f = std::make_unique<Fixture>(planets, regions);
  return *f;
}

Fixture& Large() { return Galaxy(9, 4); }

// The process's resident and peak resident memory in bytes (Linux; zero elsewhere).
struct Resident {
  double now = 0, peak = 0;
};
Resident ReadResident() {
  Resident r;
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    double kb = 0;
    if (key == "VmRSS:" && status >> kb) r.now = kb * 1024;
    else if (key == "VmHWM:" && status >> kb) r.peak = kb * 1024;
  }
  return r;
}
// Starts a new peak from the memory resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void OpenAndSave(benchmark::State& state) {
  auto& f = Large();
  q3::RecordingSink sink;
  q3::NullProgress progress;
  const auto out = f.dir.File("saved.GAM");
  for (auto _ : state) {
    auto doc = q3::OpenDocument(f.path, sink, progress);
    if (!doc || !q3::SaveDocument(*doc, out, sink)) state.SkipWithError("open or save failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.bytes.size()));
}

// The galaxy dialog's work on an open document: read the galaxy, explore everything for one
// player, commit. The document is opened outside the timing (it is open before the dialog).
void ExploreAllAndWriteSystems(benchmark::State& state) {
  auto& f = Large();
  q3::RecordingSink sink;
  q3::NullProgress progress;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = q3::OpenDocument(f.path, sink, progress);
    if (!doc) state.SkipWithError("open failed");
    state.ResumeTiming();
    {
      q3::GalaxyState galaxy(doc->image);  // ends before the document it is registered with
      if (!galaxy.Read(sink, progress)) state.SkipWithError("read failed");
      const auto result = q3::ExploreAllSystems(galaxy, 7, sink, progress);
      if (!result.ok || !galaxy.WriteSystems(sink)) state.SkipWithError("explore failed");
      benchmark::DoNotOptimize(doc->image.Data().data());
    }
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.bytes.size()));
}

// Peak memory of Explore All Systems and its commit on an open document whose galaxy has been
// read: "peak_ratio" is (the image plus the most the operation held on top of what was resident
// before it) over the savegame's size; "goal_ratio" is 1.5 + 20 MB over that size.
void ExploreAllPeakMemory(benchmark::State& state) {
  auto& f = Galaxy(int(state.range(0)), int(state.range(1)));
  q3::RecordingSink sink;
  q3::NullProgress progress;
  std::vector<double> extra;
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = q3::OpenDocument(f.path, sink, progress);
    if (!doc) state.SkipWithError("open failed");
    {
      q3::GalaxyState galaxy(doc->image);
      if (!galaxy.Read(sink, progress)) state.SkipWithError("read failed");
      ResetPeak();
      const double before = ReadResident().now;
      state.ResumeTiming();
      const auto result = q3::ExploreAllSystems(galaxy, 7, sink, progress);
      if (!result.ok || !galaxy.WriteSystems(sink)) state.SkipWithError("explore failed");
      state.PauseTiming();
      extra.push_back(std::max(0.0, ReadResident().peak - before));
    }
    doc.reset();
    state.ResumeTiming();
  }
  const double size = double(f.bytes.size());
  std::sort(extra.begin(), extra.end());
  const double held = extra.empty() ? 0 : extra[extra.size() / 2];
  state.counters["MB"] = size / 1e6;
  state.counters["peak_MB"] = (size + held) / 1e6;
  state.counters["peak_ratio"] = (size + held) / size;
  state.counters["goal_ratio"] = (1.5 * size + 20e6) / size;
}

// The galaxy dialog's opening alone (ReadGalaxy), for the share of the walk in the above.
void ReadGalaxy(benchmark::State& state) {
  auto& f = Large();
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto doc = q3::OpenDocument(f.path, sink, progress);
  for (auto _ : state) {
    q3::GalaxyState galaxy(doc->image);
    if (!galaxy.Read(sink, progress)) state.SkipWithError("read failed");
  }
}

}  // namespace

BENCHMARK(ReadGalaxy)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndSave)->Unit(benchmark::kMillisecond);
BENCHMARK(ExploreAllAndWriteSystems)->Unit(benchmark::kMillisecond);
// The bench galaxy, and the largest one built here: 255 systems (the most the count byte holds)
// of 60 planets with 8 regions each, and of 120 with 16.
BENCHMARK(ExploreAllPeakMemory)
    ->Args({9, 4})
    ->Args({60, 8})
    ->Args({120, 16})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
