// Open (load + parse) and Save of a large savegame, beside a plain read and write of the same
// bytes: the editor's own cost on top of the file system's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/document.h"
#include "bench_common.h"
#include "support/save_builder.h"
#include "support/temp_dir.h"

namespace {

constexpr std::size_t kFillerBytes = 48u << 20;

struct Fixture {
  q3::test::TempDir dir;
  std::string path = dir.File("large.GAM");
  q3::Bytes bytes;
  Fixture() {
    auto plan = q3::test::DefaultSave();
    plan.header.players.resize(31);
    plan.after = {q3::Bytes(kFillerBytes, 0x5A)};
    bytes = q3::test::BuildSave(plan);
    q3::test::WriteFile(path, bytes);
  }
};

Fixture& Large() {
  static Fixture f;
  return f;
}

void PlainRead(benchmark::State& state) {
  auto& f = Large();
  ReadWholeFile(state, f.path, f.bytes.size());
}

void Open(benchmark::State& state) {
  auto& f = Large();
  OpenRepeatedly(state, f.path, f.bytes.size());
}

void PlainWrite(benchmark::State& state) {
  auto& f = Large();
  const auto out = f.dir.File("plain.GAM");
  for (auto _ : state) {
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(f.bytes.data()), std::streamsize(f.bytes.size()));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.bytes.size()));
}

void Save(benchmark::State& state) {
  auto& f = Large();
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto doc = q3::OpenDocument(f.path, sink, progress);
  const auto out = f.dir.File("saved.GAM");
  for (auto _ : state) {
    if (!q3::SaveDocument(*doc, out, sink)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.bytes.size()));
}

}  // namespace

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Open)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(Save)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
