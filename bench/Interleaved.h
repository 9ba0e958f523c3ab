#pragma once
// Side-by-side timing in interleaved rounds. Each round runs a few loads of each side, in turn
// (which side goes first alternates from round to round; a round takes a few milliseconds, so
// that one interruption does not decide it), timed by the thread's CPU time, so that other
// work on a shared machine slows both sides alike and neither side finds the caches or the heap
// as the other left them more often than the other does. An untimed load of each side comes
// first. The benchmark's own time is the whole round; the counters give each
// side's median per load, its page faults per load, and theirs/ours per round as min, median
// and max (above 1: ours is faster). The label says what work both sides do.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace interleaved {

inline double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline long ThreadFaults() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// `ours` and `theirs` each do one whole load and answer false when it failed.
template <typename Ours, typename Theirs>
void Run(benchmark::State& state, const std::string& same_work, Ours ours, Theirs theirs) {
  std::vector<double> our_times, their_times, ratios;
  long our_faults = 0, their_faults = 0;
  bool ours_first = true;
  const double first = ThreadSeconds();
  bool ok = ours();
  const double second = ThreadSeconds();
  ok = theirs() && ok;
  const double slower = std::max({second - first, ThreadSeconds() - second, 1e-7});
  const int loads = int(std::clamp(0.002 / slower, 1.0, 1000.0));
  for (auto _ : state) {
    double our_time = 0, their_time = 0;
    for (int side = 0; side < 2; ++side) {
      const bool our_turn = (side == 0) == ours_first;
      const long faults = ThreadFaults();
      const double start = ThreadSeconds();
      for (int i = 0; i < loads; ++i) ok = (our_turn ? ours() : theirs()) && ok;
      const double spent = (ThreadSeconds() - start) / loads;
      (our_turn ? our_time : their_time) = spent;
      (our_turn ? our_faults : their_faults) += (ThreadFaults() - faults) / loads;
    }
    if (!ok) {
      state.SkipWithError("a load failed");
      break;
    }
    ours_first = !ours_first;
    state.SetIterationTime((our_time + their_time) * loads);
    our_times.push_back(our_time);
    their_times.push_back(their_time);
    ratios.push_back(our_time > 0 ? their_time / our_time : 0);
  }
  if (ratios.empty()) return;
  const double rounds = double(ratios.size());
  state.counters["ours_us"] = Median(our_times) * 1e6;
  state.counters["theirs_us"] = Median(their_times) * 1e6;
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_med"] = Median(ratios);
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
  state.counters["our_faults"] = double(our_faults) / rounds;
  state.counters["their_faults"] = double(their_faults) / rounds;
  state.SetLabel(same_work);
}

}  // namespace interleaved
