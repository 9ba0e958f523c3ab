#include "platform/system/Folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Folders, ExecutablePathAndFolder) {
  const std::string path = ExecutablePath();
  EXPECT_EQ(path, fs::canonical("/proc/self/exe").string());
  EXPECT_EQ(fs::path(path).filename(), "platform_tests");
  EXPECT_EQ(ExecutableFolder(), fs::path(path).parent_path().string());
}

TEST(Folders, TemporaryFolderIsPrivateAndRemovedWithItsContents) {
  const std::string folder = TemporaryFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(TemporaryFolder(), folder);
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, ::getuid());

  fs::create_directory(folder + "/sub");
  std::ofstream(folder + "/sub/file.bin") << "x";
  RemoveTemporaryFolder();
  EXPECT_FALSE(fs::exists(folder));
  const std::string next = TemporaryFolder();
  EXPECT_NE(next, folder);
  RemoveTemporaryFolder();
}

TEST(Folders, TemporaryFolderUsesTmpdir) {
  const std::string base = std::string(std::getenv("HOME")) + "/tmpdir";
  fs::create_directories(base);
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", base.c_str(), 1);
  RemoveTemporaryFolder();
  const std::string folder = TemporaryFolder();
  EXPECT_EQ(fs::path(folder).parent_path(), base);
  RemoveTemporaryFolder();
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

TEST(Folders, TemporaryFolderIsRemovedAtExit) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    const std::string folder = TemporaryFolder();
    std::ofstream(folder + "/left.txt") << "x";
    if (::write(fds[1], folder.data(), folder.size()) < 0) ::_exit(2);
    ::close(fds[1]);
    std::exit(0);  // runs the exit handlers
  }
  ::close(fds[1]);
  char buffer[4096];
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_GT(n, 0);
  EXPECT_FALSE(fs::exists(std::string(buffer, static_cast<std::size_t>(n))));
}

}  // namespace
}  // namespace platform
