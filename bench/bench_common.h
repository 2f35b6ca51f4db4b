#pragma once
// What the benchmarks share: the plain read that Open is measured against, Open itself, and
// the pairing of two operations in one run so their ratio holds when the machine's speed
// drifts (the machines are shared).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/document.h"
#include "save/image.h"

// The whole file read into a fresh buffer of its size, left uninitialised as a plain reader
// would leave it.
inline void ReadIntoFreshBuffer(const std::string& path, std::size_t size) {
  std::unique_ptr<std::uint8_t[]> b(new std::uint8_t[size]);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return;
  const std::size_t got = std::fread(b.get(), 1, size, f);
  std::fclose(f);
  benchmark::DoNotOptimize(got);
  benchmark::DoNotOptimize(b.get());
}

inline void ReadWholeFile(benchmark::State& state, const std::string& path, std::size_t size) {
  for (auto _ : state) ReadIntoFreshBuffer(path, size);
  state.SetBytesProcessed(std::int64_t(state.iterations() * size));
}

inline void OpenOnce(const std::string& path, const q3::OpenOptions& options = {}) {
  q3::RecordingSink sink;
  q3::NullProgress progress;
  auto doc = q3::OpenDocument(path, sink, progress, options);
  if (!doc) std::abort();
  benchmark::DoNotOptimize(doc.get());
}

inline void OpenRepeatedly(benchmark::State& state, const std::string& path, std::size_t size) {
  for (auto _ : state) OpenOnce(path);
  state.SetBytesProcessed(std::int64_t(state.iterations() * size));
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The processor time of this thread (user and system), in ms; wall time on a shared machine
// also counts the time others had the processor.
inline double ThreadCpuMs() {
#ifdef CLOCK_THREAD_CPUTIME_ID
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
#else
  return double(std::clock()) * 1e3 / CLOCKS_PER_SEC;
#endif
}

// Runs the baseline and the measured operation in turn, one pair per iteration; the reported
// time is the measured one's, and the counters give both medians (ms, wall and processor)
// and their ratios.
inline void Paired(benchmark::State& state, const std::function<void()>& baseline,
                   const std::function<void()>& measured, const std::string& baselineName = "base",
                   const std::string& measuredName = "op") {
  using Clock = std::chrono::steady_clock;
  std::vector<double> base, meas, baseCpu, measCpu;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = ThreadCpuMs();
    baseline();
    const auto t1 = Clock::now();
    const double c1 = ThreadCpuMs();
    measured();
    const auto t2 = Clock::now();
    const double c2 = ThreadCpuMs();
    base.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    meas.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    baseCpu.push_back(c1 - c0);
    measCpu.push_back(c2 - c1);
    state.SetIterationTime(meas.back() / 1000);
  }
  const double b = Median(base), m = Median(meas), bc = Median(baseCpu), mc = Median(measCpu);
  state.counters[baselineName + "_ms"] = b;
  state.counters[measuredName + "_ms"] = m;
  state.counters["ratio"] = b > 0 ? m / b : 0;
  state.counters[baselineName + "_cpu_ms"] = bc;
  state.counters[measuredName + "_cpu_ms"] = mc;
  state.counters["cpu_ratio"] = bc > 0 ? mc / bc : 0;
}
