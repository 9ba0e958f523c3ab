/*
 * Checks where the platform puts its folders: the running executable, a private per-process
 * temporary folder, the runtime folder, and the desktop and documents folders read from
 * user-dirs.dirs. TemporaryFolder is made once and returned again until RemoveTemporaryFolder
 * deletes it with its contents, and it is also deleted when the process exits. RuntimeFolder keeps
 * a non-empty XDG_RUNTIME_DIR; otherwise it makes or tightens a private folder under TMPDIR and
 * exports it. ScopedSetting and the RuntimeFolderTest fixture change environment variables and put
 * them back, and the tests need HOME and XDG_CONFIG_HOME to be set.
 */
#include "platform/system/Folders.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace platform::folders_test {
namespace {

namespace fs = std::filesystem;

// The file name ties this test to the test binary being called platform_tests.
TEST(Folders, ExecutablePathAndFolder) {
  const std::string path = ExecutablePath();
  // /proc/self/exe is a symlink, so it is resolved before comparing it with the returned path.
  EXPECT_EQ(path, fs::canonical("/proc/self/exe").string());
  EXPECT_EQ(fs::path(path).filename(), "platform_tests");
  EXPECT_EQ(ExecutableFolder(), fs::path(path).parent_path().string());
}

TEST(Folders, TemporaryFolderIsPrivateAndRemovedWithItsContents) {
  const std::string folder = TemporaryFolder();
  ASSERT_FALSE(folder.empty());
  // A second call must give back the same folder, because it is kept until it is removed.
  EXPECT_EQ(TemporaryFolder(), folder);
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The 07777 mask keeps the setuid, setgid and sticky bits, so 0700 also proves that none of them
  // is set.
  EXPECT_EQ(info.st_mode & 07777, 0700u);
  EXPECT_EQ(info.st_uid, ::getuid());

  // A nested folder holding a file shows that removal is recursive.
  fs::create_directory(folder + "/sub");
  std::ofstream(folder + "/sub/file.bin") << "x";
  RemoveTemporaryFolder();
  EXPECT_FALSE(fs::exists(folder));
  const std::string next = TemporaryFolder();
  // After removal the next call makes a new folder with a different name.
  EXPECT_NE(next, folder);
  RemoveTemporaryFolder();
}

TEST(Folders, TemporaryFolderUsesTmpdir) {
  const std::string base = std::string(std::getenv("HOME")) + "/tmpdir";
  fs::create_directories(base);
  const char* old = std::getenv("TMPDIR");
  // The old value is copied, because setenv may overwrite the string that getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", base.c_str(), 1);
  // Any folder cached by earlier tests is dropped first, so the new TMPDIR is read.
  RemoveTemporaryFolder();
  const std::string folder = TemporaryFolder();
  EXPECT_EQ(fs::path(folder).parent_path(), base);
  RemoveTemporaryFolder();
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

// Sets an environment variable for the life of the object, and puts back what was there.
class ScopedSetting {
 public:
  // The old value is copied before setenv or unsetenv can invalidate it; a null value means the
  // variable is unset.
  ScopedSetting(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedSetting() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  // The name is kept as a pointer, so the caller's string must outlive the object; every use here
  // passes a literal.
  const char* name_;
  // An empty optional records that the variable was unset, so the destructor unsets it again.
  std::optional<std::string> old_;
};

void ExpectPrivateFolder(const std::string& folder) {
  struct stat info {};
  // lstat does not follow links, so a symlink to a folder fails the S_ISDIR check.
  ASSERT_EQ(::lstat(folder.c_str(), &info), 0) << folder;
  EXPECT_TRUE(S_ISDIR(info.st_mode)) << folder;
  EXPECT_EQ(info.st_mode & 07777, 0700u) << folder;
  EXPECT_EQ(info.st_uid, ::geteuid()) << folder;
}

class RuntimeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting from an empty base removes any runtime folder left by an earlier test.
    fs::remove_all(base_);
    fs::create_directories(base_);
  }
  // Some tests make the temporary folder through RuntimeFolder's fallback, so it is removed after
  // every test.
  void TearDown() override { RemoveTemporaryFolder(); }
  // Builds the path from the effective user's passwd name. For example, HOME=/home/a and user ann
  // give /home/a/runtime-base/runtime-ann.
  std::string Expected() const { return base_ + "/runtime-" + ::getpwuid(::geteuid())->pw_name; }

  const std::string base_ = std::string(std::getenv("HOME")) + "/runtime-base";
  // base_ is declared first, so it is built before this member reads it; members are destroyed in
  // reverse, so XDG_RUNTIME_DIR is restored before TMPDIR.
  ScopedSetting tmpdir_{"TMPDIR", base_.c_str()};
  ScopedSetting runtime_{"XDG_RUNTIME_DIR", nullptr};
};

TEST_F(RuntimeFolderTest, OneSetIsKept) {
  ScopedSetting set("XDG_RUNTIME_DIR", "/somewhere/else");
  EXPECT_EQ(RuntimeFolder(), "/somewhere/else");
  // A value that is already set is used as it is, and the default folder is not made.
  EXPECT_FALSE(fs::exists(Expected()));
}

// Unset or empty, the variable names the folder Qt would take in its place, made private.
TEST_F(RuntimeFolderTest, WithoutOneTheFolderQtWouldTakeIsMadeAndNamed) {
  // The unset case and the empty case must both give the same result.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    fs::remove_all(Expected());
    ScopedSetting unset("XDG_RUNTIME_DIR", value);
    EXPECT_EQ(RuntimeFolder(), Expected());
    ExpectPrivateFolder(Expected());
    // The chosen folder is exported, so later readers of XDG_RUNTIME_DIR see it.
    ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), Expected());
  }
}

TEST_F(RuntimeFolderTest, AnOpenFolderOfTheUsersIsMadePrivate) {
  // A folder that already exists but is open to everyone is kept, with its file, and narrowed to
  // 0700.
  fs::create_directory(Expected());
  ::chmod(Expected().c_str(), 0777);
  std::ofstream(Expected() + "/kept") << "x";
  EXPECT_EQ(RuntimeFolder(), Expected());
  ExpectPrivateFolder(Expected());
  EXPECT_TRUE(fs::exists(Expected() + "/kept"));
}

// What is in the way (a file, or a link to a folder elsewhere) is left alone, and a private
// folder inside this run's temporary folder named instead.
TEST_F(RuntimeFolderTest, SomethingElseInTheWayIsPassedOver) {
  const std::string elsewhere = base_ + "/elsewhere";
  fs::create_directory(elsewhere);
  ::chmod(elsewhere.c_str(), 0755);
  for (const bool link : {false, true}) {
    fs::remove_all(Expected());
    ::unsetenv("XDG_RUNTIME_DIR");
    if (link)
      fs::create_directory_symlink(elsewhere, Expected());
    else
      std::ofstream(Expected()) << "x";
    const std::string folder = RuntimeFolder();
    EXPECT_EQ(folder, TemporaryFolder() + "/runtime");
    ExpectPrivateFolder(folder);
    EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), folder);
    // symlink_status does not follow the link, so this shows the link itself is still there.
    EXPECT_EQ(fs::symlink_status(Expected()).type(), link ? fs::file_type::symlink : fs::file_type::regular);
    EXPECT_EQ(fs::status(elsewhere).permissions(), fs::perms(0755));
  }
}

TEST(Folders, TemporaryFolderIsRemovedAtExit) {
  int fds[2];
  // The pipe carries the child's folder path back to the parent.
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    const std::string folder = TemporaryFolder();
    std::ofstream(folder + "/left.txt") << "x";
    // On a failed write, _exit ends the child without running its exit handlers.
    if (::write(fds[1], folder.data(), folder.size()) < 0) ::_exit(2);
    ::close(fds[1]);
    std::exit(0);  // runs the exit handlers
  }
  ::close(fds[1]);
  char buffer[4096];
  // The path is read in one call and is not NUL-terminated, so only n bytes are used.
  const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_GT(n, 0);
  EXPECT_FALSE(fs::exists(std::string(buffer, static_cast<std::size_t>(n))));
}

// Where user-dirs.dirs does not name the desktop, it is "Desktop" in the home folder, as
// xdg-user-dir, GLib and Qt take it; the documents folder falls back to the home folder itself.
TEST(Folders, UserFoldersFromUserDirsAndTheirFallbacks) {
  const std::string home = std::getenv("HOME");
  const std::string list = std::string(std::getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs";
  const struct {
    const char* why;
    const char* lines;  // nullptr: no user-dirs.dirs
    std::string documents, desktop;
  } cases[] = {
      {"no list", nullptr, home, home + "/Desktop"},
      {"a list without the desktop", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home + "/Docs", home + "/Desktop"},
      {"both named", "XDG_DESKTOP_DIR=\"$HOME/Desk/\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs", home + "/Desk"},
      {"the desktop set to the home folder", "XDG_DESKTOP_DIR=\"$HOME/\"\n", home, home},
      {"a value that is no path", "XDG_DESKTOP_DIR=\"Desk\"\n", home, home + "/Desktop"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Clearing the list first gives the no-list case and keeps the previous case from leaking in.
    // Because the expectations change between cases, every call must read the file again.
    fs::remove(list);
    if (c.lines) std::ofstream(list) << c.lines;
    EXPECT_EQ(DocumentsFolder(), c.documents);
    EXPECT_EQ(DesktopFolder(), c.desktop);
  }
  fs::remove(list);
}

}  // namespace
}  // namespace platform::folders_test
