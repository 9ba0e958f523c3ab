#pragma once
// Loads in a fresh process, as a learner's first load meets them: the benchmark program runs
// itself again with MARIVEL_BENCH_CHILD naming a child case (and MARIVEL_BENCH_FILE its input);
// the case, registered with a FreshProcessCase object, runs before anything else of the program,
// prints its figures on one line and ends the process. Each load is timed by the process's CPU
// time and counted in page faults, so that other work on a shared machine changes little.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace freshprocess {

struct Sample {
  double seconds = 0;
  long faults = 0;
};

template <typename Load>
Sample Measure(Load load) {
  rusage before{}, after{};
  timespec start{}, end{};
  getrusage(RUSAGE_SELF, &before);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
  load();
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
  getrusage(RUSAGE_SELF, &after);
  return {double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) * 1e-9,
          after.ru_minflt - before.ru_minflt};
}

// Prints the samples as "seconds faults" pairs on one line.
inline void Print(const std::vector<Sample>& samples) {
  for (const Sample& s : samples) std::printf("%.9f %ld ", s.seconds, s.faults);
  std::printf("\n");
  std::fflush(stdout);
}

// A child case: `run` gets the input file's path and prints with Print.
struct FreshProcessCase {
  FreshProcessCase(const char* name, void (*run)(const char* file)) {
    const char* child = std::getenv("MARIVEL_BENCH_CHILD");
    if (!child || std::string(child) != name) return;
    run(std::getenv("MARIVEL_BENCH_FILE"));
    std::_Exit(0);
  }
};

// Runs this program as the child case `name` on `file` and answers its samples (none when it
// failed).
inline std::vector<Sample> RunChild(const std::string& name, const std::string& file) {
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  const std::string command = "MARIVEL_BENCH_CHILD='" + name + "' MARIVEL_BENCH_FILE='" + file + "' '" +
                              std::string(self, size_t(length)) + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::vector<Sample> samples;
  Sample s;
  while (std::fscanf(pipe, "%lf %ld", &s.seconds, &s.faults) == 2) samples.push_back(s);
  pclose(pipe);
  return samples;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Min, median and max of `values` as three counters named `name`_min, _med and _max.
template <typename State>
void MinMedMax(State& state, const std::string& name, const std::vector<double>& values) {
  if (values.empty()) return;
  state.counters[name + "_min"] = *std::min_element(values.begin(), values.end());
  state.counters[name + "_med"] = Median(values);
  state.counters[name + "_max"] = *std::max_element(values.begin(), values.end());
}

}  // namespace freshprocess
