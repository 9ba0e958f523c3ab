// Desktop launchers for the offline-submission helper, and the online check.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/system/Folders.h"
#include "platform/system/Utf.h"
#include "player/DesktopShortcut.h"
#include "player/OnlineCheck.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/DesktopExec.h"

namespace shelltest::desktop_shortcut_test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST(DesktopShortcut, ArgumentTextSplitsAsTheDesktopPlatformDoes) {
  const struct {
    std::u16string text;
    std::vector<std::u16string> expected;
  } cases[] = {
      {u"/Q /DISCONN", {u"/Q", u"/DISCONN"}},
      {u"/TITLE=\"My course\" /DIR=\"C:\\Course files\"", {u"/TITLE=My course", u"/DIR=C:\\Course files"}},
      {u"  spaced   out  ", {u"spaced", u"out"}},
      {u"\"\"", {u""}},
      {u"say \\\"hi\\\"", {u"say", u"\"hi\""}},
      {u"/TITLE=\"Ends with\\\\\" /DIR=\"/d/\"", {u"/TITLE=Ends with\\", u"/DIR=/d/"}},
      {u"a\\\\\\\"b c\\\\d", {u"a\\\"b", u"c\\\\d"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitArgumentText(c.text), c.expected);
}

TEST(DesktopShortcut, QuotedValuesSplitBackWhole) {
  for (const std::u16string value : {u"Ends with\\", u"a\\\"b", u"\\\\server\\share\\", u"\"", u"", u"C:\\dir",
                                     u"x\\\\", u"two  blanks\t\\\\\"\"\\"}) {
    const std::u16string quoted = QuoteArgumentValue(value);
    EXPECT_EQ(SplitArgumentText(u"/A=" + quoted + u" /B"), (std::vector<std::u16string>{u"/A=" + value, u"/B"}))
        << platform::WideToUtf8(quoted);
  }
}

TEST(DesktopShortcut, ExecLineQuotesAndEscapes) {
  const struct {
    const char* why;
    std::string program;
    std::vector<std::string> arguments;
    std::string expected;
  } cases[] = {
      {"plain words stay as they are", "/opt/helper", {"/Q"}, "/opt/helper /Q"},
      {"a space is quoted", "/home/a b/helper", {}, "\"/home/a b/helper\""},
      {"shell characters are quoted and escaped",
       "/h",
       {"$(rm -rf ~);`x`\"q\""},
       "/h \"\\\\$(rm -rf ~);\\\\`x\\\\`\\\\\"q\\\\\"\""},
      {"a percent sign is doubled", "/h", {"100%"}, "/h 100%%"},
      {"a backslash is escaped twice", "/h", {"C:\\dir"}, "/h \"C:\\\\\\\\dir\""},
      {"a line break cannot end the line", "/h", {"a\nb"}, "/h \"a\\nb\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(DesktopExecLine(c.program, c.arguments), c.expected);
  }
}

TEST(DesktopShortcut, EntryIsWrittenAndReplaced) {
  const std::string folder = std::string(std::getenv("HOME")) + "/entries";
  fs::create_directories(folder);
  bool created = false;
  ASSERT_TRUE(WriteDesktopEntry(folder, u"Submit ../results", "/opt/helper", {"/Q"}, created));
  EXPECT_TRUE(created);
  const std::string path = folder + "/Submit .._results.desktop";
  const std::string text = ReadText(path);
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=/opt/helper /Q\n"), std::string::npos);
  EXPECT_NE(text.find("\nName=Submit ../results\n"), std::string::npos);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IXUSR);

  ASSERT_TRUE(WriteDesktopEntry(folder, u"Submit ../results", "/opt/other", {}, created));
  EXPECT_FALSE(created);
  EXPECT_NE(ReadText(path).find("\nExec=/opt/other\n"), std::string::npos);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no stray files";
}

// The program an entry starts reads back as written, as a launcher reads it.
TEST(DesktopShortcut, TheProgramOfAnEntryReadsBackAsWritten) {
  const std::string folder = std::string(std::getenv("HOME")) + "/program-entries";
  fs::create_directories(folder);
  for (const std::string program : {"/opt/helper", "/home/a b/ptxModule.exe", "/d/100%/x", "/d/\\back\\slash",
                                    "/d/$HOME `x` \"q\"", "/d/line\nbreak\ttab", "/d/%%"}) {
    bool created = false;
    ASSERT_TRUE(WriteDesktopEntry(folder, u"Submit results", program, {"/TITLE=a b", "/Q"}, created));
    EXPECT_EQ(DesktopEntryProgram(folder, u"Submit results"), program);
    EXPECT_EQ(testsupport::ExecArguments(ReadText(folder + "/Submit results.desktop")).at(0), program);
  }
  EXPECT_EQ(DesktopEntryProgram(folder, u"No such entry"), "");
  std::ofstream(folder + "/No Exec.desktop") << "[Desktop Entry]\nType=Application\nName=No Exec\n";
  EXPECT_EQ(DesktopEntryProgram(folder, u"No Exec"), "");
}

// A program runs where it has execute permission and its file system lets programs run: a
// program on a tmpfs mounted noexec does not (tried where a tmpfs can be mounted, as root).
TEST(DesktopShortcut, OnlyAProgramThatStartsCountsAsOne) {
  const std::string folder = std::string(std::getenv("HOME")) + "/programs";
  fs::create_directories(folder + "/noexec");
  fs::copy_file("/bin/true", folder + "/true", fs::copy_options::overwrite_existing);
  WriteFile(folder + "/plain", {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'});
  fs::permissions(folder + "/plain", fs::perms::owner_read | fs::perms::owner_write);
  WriteFile(folder + "/empty", {});
  fs::permissions(folder + "/empty", fs::perms::owner_all);
  EXPECT_TRUE(IsRunnableProgram(folder + "/true"));
  EXPECT_FALSE(IsRunnableProgram(folder + "/plain")) << "no execute permission";
  EXPECT_FALSE(IsRunnableProgram(folder + "/empty"));
  EXPECT_FALSE(IsRunnableProgram(folder + "/missing"));
  EXPECT_FALSE(IsRunnableProgram(folder));

  const std::string noexec = folder + "/noexec";
  if (::geteuid() != 0 || ::mount("tmpfs", noexec.c_str(), "tmpfs", MS_NOEXEC, "mode=0700") != 0) {
    GTEST_SKIP() << "a program on a noexec mount not tried: a tmpfs cannot be mounted here (root only)";
  }
  const struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{noexec};
  fs::copy_file("/bin/true", noexec + "/true");
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl((noexec + "/true").c_str(), "true", static_cast<char*>(nullptr));
    ::_exit(126);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the mount lets programs run after all";
  EXPECT_FALSE(IsRunnableProgram(noexec + "/true"));
}

TEST(DesktopShortcut, ANameTooLongForAFileNameIsCutAtACharactersEnd) {
  const std::string folder = std::string(std::getenv("HOME")) + "/long-entries";
  fs::create_directories(folder);
  std::u16string name = u"Submit ";
  for (int i = 0; i < 100; ++i) name += static_cast<char16_t>(0x4E00 + i);
  bool created = false;
  ASSERT_TRUE(WriteDesktopEntry(folder, name, "/opt/helper", {"/Q"}, created));
  ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  const fs::path path = fs::directory_iterator(folder)->path();
  const std::string file = path.filename().string();
  EXPECT_LE(file.size(), 255u - 7) << "room for the temporary name";
  EXPECT_EQ(platform::WideToUtf8(platform::Utf8ToWide(file)), file) << "whole characters only";
  EXPECT_TRUE(file.starts_with("Submit \xE4\xB8\x80"));
  EXPECT_NE(ReadText(path.string()).find("\nName=" + platform::WideToUtf8(name) + "\n"), std::string::npos)
      << "the name shown stays whole";
  EXPECT_TRUE(RemoveDesktopEntry(folder, name));
  EXPECT_TRUE(fs::is_empty(folder));
}

using CreateDesktopShortcutTest = ShellTest;

TEST_F(CreateDesktopShortcutTest, HelperIsCopiedToTheUsersDataFolder) {
  WriteFile(folder_ + "/ptxModule.exe", {'M', 'Z'});
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  int created = 0;
  ASSERT_EQ(app_->CreateDesktopShortcut(u"Course results", u"/TITLE=\"Course\" /Q", created), 1);
  EXPECT_EQ(created, 1);
  const std::string helper = platform::DataFolder() + "/Dorrimack/ptxModule.exe";
  EXPECT_TRUE(fs::exists(helper));
  const std::string entry = ReadText(platform::DesktopFolder() + "/Course results.desktop");
  EXPECT_NE(entry.find("\nExec=" + helper + " /TITLE=Course /Q\n"), std::string::npos) << entry;
  created = 0;
  ASSERT_EQ(app_->CreateDesktopShortcut(u"Course results", u"/Q", created), 1);
  EXPECT_EQ(created, 0);
}

// Without a list of the user's folders the desktop is ~/Desktop, as the desktops take it, made
// when missing; the shortcut never lands in the home folder itself.
TEST_F(CreateDesktopShortcutTest, WithoutAListOfFoldersTheShortcutGoesToDesktopInTheHomeFolder) {
  const std::string home = std::getenv("HOME");
  fs::remove(UserDirsFile());
  fs::remove_all(home + "/Desktop");
  WriteFile(folder_ + "/ptxModule.exe", {'M', 'Z'});
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  int created = 0;
  ASSERT_EQ(app_->CreateDesktopShortcut(u"Course results", u"/Q", created), 1);
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(fs::is_regular_file(home + "/Desktop/Course results.desktop"));
  EXPECT_FALSE(fs::exists(home + "/Course results.desktop"));
}

// The shortcut of a title appended to the player starts the player's own helper: a program of
// that name packaged with the title is made for another system.
TEST_F(CreateDesktopShortcutTest, APackagedTitleGetsThePlayersOwnHelper) {
  const Bytes own = {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'};
  WriteFile(folder_ + "/ptxModule.exe", own);
  Package(BuildTitle(), {{.name = u"ptxModule.exe", .bytes = {'M', 'Z'}}});
  ASSERT_TRUE(Start());
  ASSERT_TRUE(app_->IsEmbedded());
  int created = 0;
  ASSERT_EQ(app_->CreateDesktopShortcut(u"Course results", u"/Q", created), 1);
  EXPECT_EQ(ReadText(platform::DataFolder() + "/Dorrimack/ptxModule.exe"), std::string(own.begin(), own.end()));
}

// A new copy of the helper takes the place of one that is running from a shortcut (the old
// program's file cannot be written while it runs), and leaves no other file behind.
TEST_F(CreateDesktopShortcutTest, TheHelpersCopyIsReplacedWhileTheOldOneRuns) {
  fs::copy_file("/bin/sleep", folder_ + "/ptxModule.exe");
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  int created = 0;
  ASSERT_EQ(app_->CreateDesktopShortcut(u"Course results", u"/Q", created), 1);
  const std::string copy = platform::DataFolder() + "/Dorrimack/ptxModule.exe";
  const pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    ::execl(copy.c_str(), "ptxModule.exe", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Running once the child's program is the copy.
  for (int i = 0; i < 500 && fs::read_symlink("/proc/" + std::to_string(running) + "/exe") != copy; ++i) {
    ::usleep(10000);
  }
  const Bytes newer = {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n', '#', '2', '\n'};
  WriteFile(folder_ + "/ptxModule.exe", newer);
  EXPECT_EQ(app_->CreateDesktopShortcut(u"Course results", u"/Q", created), 1);
  ::kill(running, SIGKILL);
  ::waitpid(running, nullptr, 0);
  EXPECT_TRUE(ReadText(copy) == std::string(newer.begin(), newer.end())) << "the old helper stays";
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(copy).parent_path()), fs::directory_iterator()), 1);
}

// A small stand-in for the player's program: a script that carries the package marker.
Bytes ProgramWithMarker() {
  Bytes program = {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n', '#'};
  for (const char ch : std::string("EMBED=00000000")) program.insert(program.end(), {std::uint8_t(ch), 0});
  program.push_back('\n');
  return program;
}

// The program that serves as the helper where none lies beside the player, for one test.
class OwnHelper {
 public:
  explicit OwnHelper(const std::string& program) { ServeAsOwnHelper(program); }
  ~OwnHelper() { ServeAsOwnHelper(""); }
};

// A player copied alone has no helper beside it: its own program, without a title appended to
// it, becomes the helper's copy (under the helper's name the player runs as the helper).
TEST_F(CreateDesktopShortcutTest, WithoutAHelperBesideThePlayerItsOwnProgramIsCopied) {
  const Bytes program = ProgramWithMarker();
  const std::string plain = folder_ + "/player";
  WriteFile(plain, program);
  titlepackager::PackageSpec spec;
  spec.title_name = u"Course";
  spec.entries = {{.name = u"title.qzt", .flags = kPackageTitle, .bytes = BuildTitle()}};
  const std::string packaged = folder_ + "/course";
  ASSERT_EQ(titlepackager::PackageExecutable(plain, packaged, spec), program.size());
  ASSERT_GT(fs::file_size(packaged), program.size());
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  const std::string copy = platform::DataFolder() + "/Dorrimack/ptxModule.exe";
  const struct {
    const char* why;
    std::string own;
  } cases[] = {
      {"the player's program", plain},
      {"a title appended to the player: the program without the title", packaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(platform::DataFolder());
    OwnHelper own(c.own);
    int created = 0;
    ASSERT_EQ(app_->CreateDesktopShortcut(u"Course results", u"/Q", created), 1);
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), program.size());
    EXPECT_TRUE(ReadText(copy).starts_with("#!/bin/sh\n#E"));
    EXPECT_EQ(::access(copy.c_str(), X_OK), 0);
    EXPECT_NE(ReadText(platform::DesktopFolder() + "/Course results.desktop").find("\nExec=" + copy + " /Q\n"),
              std::string::npos);
  }
}

// Where the helper's copy cannot be made (here a plain file stands where its folder goes), the
// shortcut starts the helper beside the player; with none there, no shortcut names a helper
// that does not exist, and the caller tells the learner that none could be made.
TEST_F(CreateDesktopShortcutTest, WhereTheCopyCannotBeMadeTheShortcutNamesAHelperThatIsThere) {
  const std::string player = folder_ + "/player";
  WriteFile(player, ProgramWithMarker());
  const struct {
    const char* why;
    bool beside;
    int made;
  } cases[] = {
      {"a helper beside the player", true, 1},
      {"a player copied alone", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(platform::DataFolder());
    fs::create_directories(platform::DataFolder());
    WriteFile(platform::DataFolder() + "/Dorrimack", {'x'});
    fs::remove_all(platform::DesktopFolder());
    const std::string helper = folder_ + "/ptxModule.exe";
    fs::remove(helper);
    if (c.beside) {
      fs::copy_file("/bin/true", helper);
    }
    ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
    OwnHelper own(player);
    int created = 0;
    EXPECT_EQ(app_->CreateDesktopShortcut(u"Course results", u"/Q", created), c.made);
    const std::string entry = platform::DesktopFolder() + "/Course results.desktop";
    if (c.made) {
      EXPECT_NE(ReadText(entry).find("\nExec=" + helper + " /Q\n"), std::string::npos) << ReadText(entry);
    } else {
      EXPECT_FALSE(fs::exists(entry));
    }
  }
  fs::remove_all(platform::DataFolder());
}

// The check of which programs run, replaced for one test.
class ProgramCheck {
 public:
  explicit ProgramCheck(ProgramCheckFn check) : previous_(SetProgramCheck(std::move(check))) {}
  ~ProgramCheck() { SetProgramCheck(std::move(previous_)); }

 private:
  ProgramCheckFn previous_;
};

// The shortcut names only a helper that runs: a copy written whole where programs cannot run (a
// data folder mounted noexec) gives way to the helper beside the player; with neither running,
// no shortcut is made and the caller tells the learner so.
TEST_F(CreateDesktopShortcutTest, TheShortcutNamesOnlyAHelperThatRuns) {
  const std::string beside = folder_ + "/ptxModule.exe";
  fs::copy_file("/bin/true", beside);
  const std::string copy = platform::DataFolder() + "/Dorrimack/ptxModule.exe";
  const struct {
    const char* why;
    bool copy_runs;
    bool beside_runs;
    int made;
    std::string helper;
  } cases[] = {
      {"both run: the copy", true, true, 1, copy},
      {"the copy does not run: the helper beside the player", false, true, 1, beside},
      {"neither runs: no shortcut", false, false, 0, ""},
  };
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(platform::DataFolder());
    fs::remove_all(platform::DesktopFolder());
    std::vector<std::string> asked;
    ProgramCheck check([&](const std::string& path) {
      asked.push_back(path);
      return path == copy ? c.copy_runs : path == beside && c.beside_runs;
    });
    int created = 0;
    EXPECT_EQ(app_->CreateDesktopShortcut(u"Course results", u"/Q", created), c.made);
    EXPECT_TRUE(fs::exists(copy)) << "the copy is made all the same";
    EXPECT_FALSE(asked.empty());
    const std::string entry = platform::DesktopFolder() + "/Course results.desktop";
    if (c.made) {
      EXPECT_NE(ReadText(entry).find("\nExec=" + c.helper + " /Q\n"), std::string::npos) << ReadText(entry);
    } else {
      EXPECT_FALSE(fs::exists(entry));
    }
  }
  fs::remove_all(platform::DataFolder());
}

TEST(OnlineCheck, TestsReplaceTheCheckAndTheRealOneAnswers) {
  const bool real = HasNetworkInterfaceUp();
  EXPECT_EQ(IsMachineOnline(), real);
  SetOnlineCheck([] { return false; });
  EXPECT_FALSE(IsMachineOnline());
  SetOnlineCheck([] { return true; });
  EXPECT_TRUE(IsMachineOnline());
  SetOnlineCheck({});
  EXPECT_EQ(IsMachineOnline(), real);
}

}  // namespace
}  // namespace shelltest::desktop_shortcut_test
