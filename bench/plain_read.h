#pragma once
// The baseline the editor's Open is measured against: reading the same file into memory.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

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
