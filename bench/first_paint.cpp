// Start-up to the first painted page, side by side with the least Qt program that shows a
// window (first_paint_yardstick.cpp), on the X server of DISPLAY (run it under xvfb-run):
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" bench_first_paint [-n ROUNDS] [TITLE PLAYER...]
//
// Without arguments it starts this build's player on this build's demo title. Every program
// runs once to warm the caches (the media framework's registry among them), then ROUNDS times
// (15 by default) in interleaved rounds, the order turning by one each round. Each run ends at
// its first paint (MARIVEL_EXIT_AFTER_FIRST_PAINT); it is timed from the start to the end of
// the process, on the wall clock and in processor time (user and system, from wait4). The
// report gives min-median-max of each and of each player's ratio to the yardstick's run of
// the same round. The yardstick also runs with one line of text (--text), which shows how much
// of a player's start goes to the first text any program draws: the font configuration read
// and a font loaded. All runs share one scratch home folder, left behind in /tmp.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Spread.h"

namespace {

struct Run {
  double wall_ms = 0;
  double cpu_ms = 0;
  bool ok = false;
};

double Ms(const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; }

// Starts the program, waits (at most 60 s) for it to end, and times it.
Run Start(const std::string& program, const std::string& title) {
  Run run;
  int out[2];
  if (pipe(out) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    // What the programs say about sound devices and the like is not wanted here.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    if (!title.empty()) argv.push_back(const_cast<char*>(title.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string said;
  char buffer[256];
  pollfd fd{out[0], POLLIN, 0};
  while (child > 0 && poll(&fd, 1, 60000) > 0) {
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    said.append(buffer, std::size_t(got));
  }
  close(out[0]);
  if (child <= 0) return run;
  kill(child, SIGKILL);  // ended already, unless it hung
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  run.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.cpu_ms = Ms(usage.ru_utime) + Ms(usage.ru_stime);
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && said.find("first paint") != std::string::npos;
  return run;
}

void Setenv(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "-n") {
    rounds = std::max(1, std::atoi(args[1].c_str()));
    args.erase(args.begin(), args.begin() + 2);
  }
  std::string title = MARIVEL_DEMO_TITLE;
  std::vector<std::string> players{MARIVEL_PLAYER};
  if (!args.empty()) {
    title = args[0];
    if (args.size() > 1) players.assign(args.begin() + 1, args.end());
  }
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_first_paint: no DISPLAY; run it under xvfb-run -a -s \"-screen 0 1280x1024x24\"\n");
    return 2;
  }
  char scratch[] = "/tmp/first-paint-XXXXXX";
  if (!mkdtemp(scratch)) return 2;
  const std::string home = scratch;
  Setenv("HOME", home);
  Setenv("XDG_CONFIG_HOME", home + "/config");
  Setenv("XDG_CACHE_HOME", home + "/cache");
  Setenv("XDG_RUNTIME_DIR", home);
  Setenv("MARIVEL_EXIT_AFTER_FIRST_PAINT", "1");

  struct Program {
    std::string path;
    std::string title;
    std::vector<Run> runs;
  };
  std::vector<Program> programs{{MARIVEL_YARDSTICK, "", {}}, {MARIVEL_YARDSTICK, "--text", {}}};
  for (const std::string& player : players) programs.push_back({player, title, {}});
  for (Program& program : programs) {
    if (!Start(program.path, program.title).ok) {
      std::fprintf(stderr, "bench_first_paint: %s did not report its first paint\n", program.path.c_str());
      return 1;
    }
  }
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < programs.size(); ++i) {
      Program& program = programs[(i + std::size_t(round)) % programs.size()];
      program.runs.push_back(Start(program.path, program.title));
    }
  }

  std::printf("%d interleaved rounds, min-median-max; title %s\n", rounds, title.c_str());
  for (std::size_t p = 0; p < programs.size(); ++p) {
    std::vector<double> wall, cpu, wall_ratio, cpu_ratio, text_ratio;
    int failed = 0;
    for (int round = 0; round < rounds; ++round) {
      const Run& run = programs[p].runs[std::size_t(round)];
      const Run& yardstick = programs[0].runs[std::size_t(round)];
      const Run& with_text = programs[1].runs[std::size_t(round)];
      if (!run.ok || !yardstick.ok || !with_text.ok) {
        ++failed;
        continue;
      }
      wall.push_back(run.wall_ms);
      cpu.push_back(run.cpu_ms);
      wall_ratio.push_back(run.wall_ms / yardstick.wall_ms);
      cpu_ratio.push_back(run.cpu_ms / yardstick.cpu_ms);
      text_ratio.push_back(run.wall_ms / with_text.wall_ms);
    }
    std::printf("%s%s\n  wall %s ms, cpu %s ms", programs[p].path.c_str(), p == 1 ? " --text" : "",
                Spread(wall, "%.0f-%.0f-%.0f").c_str(), Spread(cpu, "%.0f-%.0f-%.0f").c_str());
    if (p > 0)
      std::printf("; to the yardstick: wall %s, cpu %s", Spread(wall_ratio, "%.2f-%.2f-%.2fx").c_str(),
                  Spread(cpu_ratio, "%.2f-%.2f-%.2fx").c_str());
    if (p > 1) std::printf("; to the yardstick with text: wall %s", Spread(text_ratio, "%.2f-%.2f-%.2fx").c_str());
    if (failed) std::printf(" (%d runs failed)", failed);
    std::printf("\n");
  }
  return 0;
}
