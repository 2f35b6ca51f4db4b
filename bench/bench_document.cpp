// The savegame as one JSON document on the largest galaxy generated here (255 systems of 9
// planets with 4 regions each) behind a large player section: the dump should cost at most
// twice an Open, and applying a document that renames every system and planet (each rename
// changes a record's size) plus Save at most twice Open + Save. "ratio" is the measured
// operation over its baseline, pair by pair in one run.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "app/apply.h"
#include "app/dump.h"
#include "bench_common.h"
#include "player_heavy.h"
#include "save/galaxy.h"
#include "support/galaxy_builder.h"

namespace {

struct Fixture {
  q3::bench::PlayerHeavySave save;
  nlohmann::json renamed;  // the dump with every system and planet renamed

  explicit Fixture(int megabytes)
      : save(megabytes, {q3::test::BuildGalaxy(q3::test::GeneratedGalaxy(255, 9, 4))}) {
    q3::RecordingSink sink;
    q3::NullProgress progress;
    auto doc = q3::OpenDocument(save.path, sink, progress);
    if (!doc) std::abort();
    auto dump = q3::DumpDocument(*doc, q3::Configuration{}, sink, progress);
    if (!dump) std::abort();
    renamed = std::move(*dump);
    for (auto& s : renamed["systems"]) {
      s["name"] = s["name"].get<std::string>() + " Renamed";
      // Named planets show their names in the planets list.
      for (auto& p : s["planets"]) p["name"] = p["row"] = "Planet " + p["name"].get<std::string>();
    }
  }
};

Fixture& Large(int megabytes) {
  static std::map<int, std::unique_ptr<Fixture>> fixtures;
  auto& f = fixtures[megabytes];
  if (!f) f = std::make_unique<Fixture>(megabytes);
  return *f;
}

void Describe(benchmark::State& state, const Fixture& f) {
  state.counters["MB"] = double(f.save.size) / 1e6;
  // The dump holds every design in full: with thousands of them they, not the galaxy, set its cost.
  state.counters["designs"] = double(f.save.designs);
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.save.size));
}

void DumpVsOpen(benchmark::State& state) {
  auto& f = Large(int(state.range(0)));
  q3::RecordingSink sink;
  q3::NullProgress progress;
  std::unique_ptr<q3::Document> doc;
  Paired(
      state, [&] { doc = q3::OpenDocument(f.save.path, sink, progress); },
      [&] {
        const auto dump = q3::DumpDocument(*doc, q3::Configuration{}, sink, progress);
        if (!dump) std::abort();
        benchmark::DoNotOptimize(dump->size());
      },
      "open", "dump");
  Describe(state, f);
}

// The baseline opens and saves the document that the measured operation then changes and saves.
void ApplyRenamesVsOpenAndSave(benchmark::State& state) {
  auto& f = Large(int(state.range(0)));
  q3::RecordingSink sink;
  q3::NullProgress progress;
  const auto out = f.save.dir.File("saved.GAM");
  std::unique_ptr<q3::Document> doc;
  Paired(
      state,
      [&] {
        doc = q3::OpenDocument(f.save.path, sink, progress);
        if (!doc || !q3::SaveDocument(*doc, out, sink)) std::abort();
      },
      [&] {
        if (!q3::ApplyChanges(*doc, f.renamed, q3::Configuration{}, sink, progress).empty()) std::abort();
        if (!q3::SaveDocument(*doc, out, sink)) std::abort();
      },
      "open_save", "apply_save");
  Describe(state, f);
}

void Save(benchmark::State& state) {
  auto& f = Large(int(state.range(0)));
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto doc = q3::OpenDocument(f.save.path, sink, progress);
  const auto out = f.save.dir.File("saved.GAM");
  for (auto _ : state)
    if (!doc || !q3::SaveDocument(*doc, out, sink)) std::abort();
  Describe(state, f);
}

// What the dump and apply both start with: the galaxy's walk, each planet read once.
void ReadGalaxyAndPlanets(benchmark::State& state) {
  auto& f = Large(int(state.range(0)));
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto doc = q3::OpenDocument(f.save.path, sink, progress);
  for (auto _ : state) {
    q3::GalaxyState galaxy(doc->image);
    if (!galaxy.Read(sink, progress)) std::abort();
    for (const auto& s : galaxy.systems)
      for (const auto& p : s.planets) benchmark::DoNotOptimize(galaxy.ReadPlanet(p.offset, sink));
  }
  Describe(state, f);
}

}  // namespace

BENCHMARK(Save)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadGalaxyAndPlanets)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(DumpVsOpen)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ApplyRenamesVsOpenAndSave)->Arg(10)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
