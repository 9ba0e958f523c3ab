// The main() of every test program: each run gets its own home, configuration and runtime
// folders (in a folder under $TMPDIR when that is an absolute path, else /tmp), so no test
// touches the user's files, and they are removed afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Sanitizer settings of the test programs, built in so that no environment is needed.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:strict_string_checks=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// The leak checker's suppressions are in LeakSuppressions.cpp, shared with pageshot.

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A death test's child (the "threadsafe" style runs this program again for it) lives in its
  // parent's folders, which it finds in the environment and the parent removes: the child
  // dies before it could remove folders of its own.
  if (!GTEST_FLAG_GET(internal_run_death_test).empty()) return RUN_ALL_TESTS();

  const char* tmpdir = std::getenv("TMPDIR");
  std::string pattern = std::string(tmpdir && *tmpdir == '/' ? tmpdir : "/tmp") + "/marivel-test-XXXXXX";
  const char* root = ::mkdtemp(pattern.data());
  if (!root) {
    std::perror("mkdtemp");
    return 1;
  }
  namespace fs = std::filesystem;
  const std::string base = root;
  for (const char* sub : {"home", "config", "data", "cache", "runtime"}) fs::create_directory(base + "/" + sub);
  ::chmod((base + "/runtime").c_str(), 0700);
  ::setenv("HOME", (base + "/home").c_str(), 1);
  // Without a sound card GStreamer would fall back to its OpenAL sink, whose thread the leak
  // checker cannot stop at exit; the plain fallback plays silently in real time as well.
  ::setenv("GST_PLUGIN_FEATURE_RANK", "openalsink:NONE", 0);
  ::setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (base + "/data").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (base + "/runtime").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Flash movies show the control's stand-in: the Flash runtime plays them only in the live
  // tests that ask for it.
  ::setenv("MARIVEL_FLASH_RUNTIME", "off", 0);

  const int result = RUN_ALL_TESTS();
  std::error_code ignored;
  fs::remove_all(base, ignored);
  return result;
}
