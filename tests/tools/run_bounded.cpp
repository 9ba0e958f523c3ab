// Runs a command and fails unless it ends with exit code 0 within the given wall time and peak
// resident size; past the time it is killed. Prints what the command used.
//
//   run_bounded SECONDS MEGABYTES COMMAND [ARGUMENT...]
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: run_bounded SECONDS MEGABYTES COMMAND [ARGUMENT...]\n");
    return 2;
  }
  const double seconds = std::atof(argv[1]);
  const long megabytes = std::atol(argv[2]);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    execvp(argv[3], argv + 3);
    std::perror("run_bounded: exec");
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  bool killed = false;
  // Polled, so that no signal handler of ours can interrupt the wait.
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = usage.ru_maxrss / 1024;
  std::printf("run_bounded: %.2f s, peak %ld MB: %s\n", took, peak, argv[3]);
  if (killed) {
    std::printf("run_bounded: killed after %.0f s\n", seconds);
    return 1;
  }
  if (WIFSIGNALED(status)) {
    std::printf("run_bounded: ended by signal %d\n", WTERMSIG(status));
    return 1;
  }
  if (WEXITSTATUS(status) != 0) {
    std::printf("run_bounded: exit code %d\n", WEXITSTATUS(status));
    return 1;
  }
  if (peak > megabytes) {
    std::printf("run_bounded: more than %ld MB\n", megabytes);
    return 1;
  }
  return 0;
}
