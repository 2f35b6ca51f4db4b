// The undo history on the largest savegame the builders make (every slot with many designs,
// thousands of technologies, a 255-system galaxy): 100 player renames recorded as steps, then
// undone, reporting time and memory per step beside one plain copy of the image.
#include <benchmark/benchmark.h>

#include "app/history.h"
#include "bench_common.h"
#include "support/galaxy_builder.h"
#include "support/save_builder.h"

namespace {

constexpr int kSteps = 100;

struct Fixture {
  std::unique_ptr<q3::Document> doc;
  Fixture() {
    auto plan = q3::test::DefaultSave();
    plan.header.players.resize(31);
    plan.players.records.assign(33, q3::test::PlayerRecordSpec{});
    for (auto& r : plan.players.records)
      for (int d = 0; d < 60; ++d) r.designs.push_back(q3::test::EveryKindDesign("Design"));
    plan.players.techs.assign(4000, q3::test::TechSpec{});
    plan.after.push_back(q3::test::BuildGalaxy(q3::test::GeneratedGalaxy(255, 9, 4)));
    q3::RecordingSink sink;
    q3::NullProgress progress;
    doc = q3::ParseDocument(q3::test::BuildSave(plan), sink, progress).document;
    // The builder's records carry a name of their own; give them the header's first, so each
    // measured step renames one player only.
    q3::WritePlayerRecords(*doc);
  }
};

Fixture& Large() {
  static Fixture f;
  return f;
}

// What a step costs at least: the image copied once.
void CopyImage(benchmark::State& state) {
  const auto& doc = *Large().doc;
  for (auto _ : state) {
    q3::Bytes copy = doc.image.Data();
    benchmark::DoNotOptimize(copy.data());
  }
  state.counters["MB"] = double(doc.image.Length()) / 1e6;
}

// 100 renames, each captured, written into its record and recorded; then all undone.
void RenameSteps(benchmark::State& state) {
  auto& doc = *Large().doc;
  std::size_t memory = 0;
  for (auto _ : state) {
    q3::History history;
    for (int i = 0; i < kSteps; ++i) {
      auto before = q3::CaptureState(doc);
      doc.players.slots[std::size_t(1 + i % 30)].name = q3::GameText::FromBytes("Renamed player " + std::to_string(i));
      if (!q3::WritePlayerRecords(doc)) state.SkipWithError("rename failed");
      history.Record(std::move(before), doc, "Rename Player");
    }
    memory = history.MemoryBytes();
    while (history.Undo(doc)) {
    }
  }
  state.counters["steps"] = kSteps;
  // An inverted rate: the processor time per step, in seconds (the table shows it with its
  // prefix, "5.8ms").
  state.counters["cpu_seconds_per_step"] = benchmark::Counter(
      double(state.iterations() * kSteps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["history_bytes_per_step"] = double(memory) / kSteps;
}

}  // namespace

BENCHMARK(CopyImage)->Unit(benchmark::kMillisecond);
BENCHMARK(RenameSteps)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
