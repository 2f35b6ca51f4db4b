// Open (load + parse) and Save of a large player-heavy savegame, each paired with a plain read
// or a plain write of the same bytes: the editor's own cost on top of the file system's.
// "ratio" is the editor's time over the plain one.
#include <benchmark/benchmark.h>

#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/document.h"
#include "bench_common.h"
#include "player_heavy.h"

namespace {

constexpr int kMegabytes = 50;

// The bytes written and flushed to the disk, as Save flushes them before it renames.
void PlainWrite(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
#ifndef _WIN32
  fsync(fileno(f));
#endif
  std::fclose(f);
}

void OpenVsRead(benchmark::State& state) {
  auto& f = q3::bench::PlayerHeavy(kMegabytes);
  Paired(
      state, [&] { ReadIntoFreshBuffer(f.path, f.size); }, [&] { OpenOnce(f.path); }, "read", "open");
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.size));
}

void SaveVsWrite(benchmark::State& state) {
  auto& f = q3::bench::PlayerHeavy(kMegabytes);
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto doc = q3::OpenDocument(f.path, sink, progress);
  if (!doc) std::abort();
  const auto plain = f.dir.File("plain.GAM");
  const auto out = f.dir.File("saved.GAM");
  Paired(
      state, [&] { PlainWrite(plain, doc->image.View()); },
      [&] {
        if (!q3::SaveDocument(*doc, out, sink)) std::abort();
      },
      "write", "save");
  state.SetBytesProcessed(std::int64_t(state.iterations() * f.size));
}

}  // namespace

BENCHMARK(OpenVsRead)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SaveVsWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
