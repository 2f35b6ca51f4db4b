// Explore All Systems + WriteSystems for one player on a large galaxy (255 systems of 9
// planets, 32 players), beside Open + Save of the same file: the bulk edit should cost no more
// than twice a plain open and save.
#include <benchmark/benchmark.h>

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
  Fixture() {
    auto plan = q3::test::DefaultSave();
    plan.header.players.resize(31);
    for (std::size_t i = 0; i < plan.header.players.size(); ++i) plan.header.players[i].id = std::uint8_t(i + 1);
    plan.after.push_back(q3::test::BuildGalaxy(q3::test::GeneratedGalaxy(255, 9, 4)));
    bytes = q3::test::BuildSave(plan);
    q3::test::WriteFile(path, bytes);
  }
};

Fixture& Large() {
  static Fixture f;
  return f;
}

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
BENCHMARK_MAIN();
