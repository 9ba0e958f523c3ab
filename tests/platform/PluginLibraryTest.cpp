// The program's own plug-ins: found on its run path and, for a program copied alone, where the
// installed player keeps them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/PluginLibrary.h"
#include "platform/system/HttpPlugin.h"

namespace plugin_library_test {
namespace {

namespace fs = std::filesystem;

// A player installed under a prefix of the test's own, found on the PATH, keeps a plug-in that
// the test program's run path does not hold: found there once the PATH leads to that player.
TEST(PluginLibrary, APluginNotOnTheRunPathIsFoundWhereThePlayerOnThePathIsInstalled) {
  const fs::path prefix = fs::path(std::getenv("HOME")) / "installed-player";
  const fs::path bin = prefix / "bin";
  const fs::path lib = bin / MARIVEL_LIBDIR_FROM_BINDIR;
  fs::create_directories(bin);
  fs::create_directories(lib);
  fs::copy_file("/bin/true", bin / "marivel-player", fs::copy_options::overwrite_existing);
  const std::string file = "libmarivel-installed-test.so";
  fs::copy_file(MARIVEL_HTTP_PLUGIN, lib / file, fs::copy_options::overwrite_existing);

  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  std::string error;
  EXPECT_EQ(platform::FindPluginEntry(file, platform::kHttpPluginEntry, error), nullptr);
  EXPECT_NE(error.find(file), std::string::npos) << error;

  ::setenv("PATH", ("relative/bin:" + bin.string() + ":" + path).c_str(), 1);
  error.clear();
  EXPECT_NE(platform::FindPluginEntry(file, platform::kHttpPluginEntry, error), nullptr) << error;
  ::setenv("PATH", path.c_str(), 1);
}

}  // namespace
}  // namespace plugin_library_test
