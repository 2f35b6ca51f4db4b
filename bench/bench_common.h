#pragma once
// What the benchmarks share: the plain read that Open is measured against, and Open itself.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "app/document.h"
#include "save/image.h"

inline void ReadWholeFile(benchmark::State& state, const std::string& path, std::size_t size) {
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    q3::Bytes b(size);
    in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
    benchmark::DoNotOptimize(b.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * size));
}

inline void OpenRepeatedly(benchmark::State& state, const std::string& path, std::size_t size) {
  q3::RecordingSink sink;
  q3::NullProgress progress;
  for (auto _ : state) {
    auto doc = q3::OpenDocument(path, sink, progress);
    if (!doc) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(doc.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * size));
}
