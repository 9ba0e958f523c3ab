// Start-up end to end: where the title comes from, what bad input shows, and what is left
// after exit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "model/Package.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf.h"
#include "platform/win/Window.h"
#include "player/PlayerMessages.h"
#include "player/PreviewWnd.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/TitlePackager.h"

namespace shelltest::startup_test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRedPixel = 0xFF0000FF;  // RGBA of COLORREF 0x0000FF

// Grabs the frame as an RGBA picture and reads its middle pixel; for a 100 x 50 grab that is
// At(50, 25). The tests compare it with kRedPixel, so only the centre of what is drawn is checked.
std::uint32_t FrameCentrePixel(const CMainFrame& frame) {
  const platform::RgbaImage picture = testsupport::GrabWindow(frame);
  return picture.At(picture.width / 2, picture.height / 2);
}

using StartupTest = ShellTest;

// A title named on the command line must open with no message box, in a visible frame captioned
// with the title's name, on its first page, with the title folder being folder_ in wide text.
TEST_F(StartupTest, TitleNamedOnTheCommandLineOpensInTheFrame) {
  const std::string path = AddTitle("course.qzt", BuildTitle({.name = u"Colours"}));
  ASSERT_TRUE(Start(path));
  EXPECT_TRUE(ui_.message_boxes.empty());
  EXPECT_TRUE(Frame().IsVisible());
  EXPECT_EQ(Frame().Caption(), u"Colours");
  ASSERT_NE(View().GetCurrentPage(), nullptr);
  EXPECT_EQ(View().GetCurrentPage()->GetName(), u"First page");
  EXPECT_EQ(FrameCentrePixel(Frame()), kRedPixel);
  EXPECT_EQ(state_.restores, 1) << "the saved state is restored exactly once";
  EXPECT_EQ(app_->TitleData().GetTitleFolder(), platform::Utf8ToWide(folder_));
}

// InitInstance gets a relative name while the current folder is folder_ and the executable folder
// is a subfolder. The title is still found, so the name is resolved before start-up makes the
// executable's folder current, as the last check shows.
TEST_F(StartupTest, RelativeTitlePathIsTakenFromTheStartingFolder) {
  AddTitle("course.qzt", BuildTitle());
  fs::create_directories(folder_ + "/elsewhere");
  fs::current_path(folder_);
  NewApp().SetExecutableFolder(folder_ + "/elsewhere");
  ASSERT_TRUE(app_->InitInstance("course.qzt"));
  EXPECT_NE(View().GetCurrentPage(), nullptr);
  EXPECT_EQ(fs::current_path(), fs::path(folder_ + "/elsewhere")) << "the executable's folder is the current one";
}

// The upper-case .QZT extension still counts as a title, and no File Open is recorded.
TEST_F(StartupTest, FolderWithOneTitleOpensItWithoutAsking) {
  AddTitle("only.QZT", BuildTitle({.name = u"Only one"}));
  ASSERT_TRUE(Start());
  EXPECT_TRUE(ui_.open_files.empty());
  EXPECT_EQ(Frame().Caption(), u"Only one");
  EXPECT_EQ(state_.restores, 1);
}

// Each case starts from an emptied folder_. Two titles, a zero-byte title or no title at all must
// each bring up exactly one File Open and no message box. With no answer queued, the dialog counts
// as cancelled, so Start fails. ExitInstance at the end of each pass lets the next pass start the
// same app_ again.
TEST_F(StartupTest, FolderWithoutASingleUsableTitleShowsFileOpen) {
  struct Case {
    const char* why;
    std::vector<std::pair<std::string, Bytes>> files;
  };
  const Case cases[] = {
      {"two titles", {{"a.qzt", BuildTitle()}, {"b.qzt", BuildTitle()}}},
      {"one empty title", {{"empty.qzt", {}}}},
      {"no title", {{"notes.txt", {'x'}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const auto& [name, bytes] : c.files) AddTitle(name, bytes);
    ui_.open_files.clear();
    EXPECT_FALSE(Start()) << "File Open cancelled: nothing to run";
    EXPECT_EQ(ui_.open_files.size(), 1u);
    EXPECT_TRUE(ui_.message_boxes.empty());
    app_->ExitInstance();
  }
}

// AnswerNextOpenFile queues the path that the next File Open returns. The dialog's filter must
// offer *.qzt, and the second title, not the first, opens.
TEST_F(StartupTest, FileOpenAnswerOpensTheChosenTitle) {
  AddTitle("a.qzt", BuildTitle({.name = u"First"}));
  const std::string second = AddTitle("b.qzt", BuildTitle({.name = u"Second"}));
  ui_.AnswerNextOpenFile(second);
  ASSERT_TRUE(Start());
  ASSERT_EQ(ui_.open_files.size(), 1u);
  EXPECT_NE(ui_.open_files[0].filter.find(u"*.qzt"), std::u16string::npos);
  EXPECT_EQ(Frame().Caption(), u"Second");
}

// Whether opening the file for reading fails, as it does for a file without read permission
// unless the test runs as the superuser.
bool CannotBeRead(const std::string& path) {
  // Tries a real open instead of reading permission bits, because the superuser can open a file
  // whose bits are none.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  ::close(fd);
  return false;
}

// Each case must end start-up with exactly one message box and no title root. A case with message
// 0 is checked against its full text, "Cannot open \"<path>\": <reason>."; the others are checked
// by string id only.
TEST_F(StartupTest, BadTitleFilesShowOneMessageAndEndStartUp) {
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  struct Case {
    const char* why;
    std::string path;
    std::uint32_t message;  // the string id shown, 0 for a text of its own
    const char* reason;     // in a text of its own, after the path
  };
  fs::create_directories(folder_ + "/folder.qzt");
  AddTitle("empty.qzt", {});
  AddTitle("picture.qzt", png);
  AddTitle("newer.qzt", BuildTitle({.version = 11}));
  std::vector<Case> cases = {
      {"missing file", folder_ + "/missing.qzt", 0, "No such file or directory"},
      {"a folder", folder_ + "/folder.qzt", 0, "it is a folder, not a title file"},
      {"an empty file", folder_ + "/empty.qzt", 32005, nullptr},
      {"a PNG named .qzt", folder_ + "/picture.qzt", 32005, nullptr},
      {"a title of a newer version", folder_ + "/newer.qzt", 32006, nullptr},
  };
  // A title without read permission, and one in a folder that cannot be entered; the superuser
  // reads both, but not a file of /proc/sys that is only written.
  const std::string locked = AddTitle("locked.qzt", BuildTitle());
  // perms::none blocks reading only for an ordinary user; CannotBeRead decides further down
  // whether these cases can run.
  fs::permissions(locked, fs::perms::none);
  fs::create_directories(folder_ + "/closed");
  const std::string in_closed = AddTitle("closed/title.qzt", BuildTitle());
  // The folder is closed only after the title is written into it, since writing needs it open.
  fs::permissions(folder_ + "/closed", fs::perms::none);
  // Opened again at the end, so that the next run can clear the test's folder.
  struct Reopen {
    std::string folder;
    // The destructor runs on every return from the test body, a failed ASSERT included.
    ~Reopen() { fs::permissions(folder, fs::perms::owner_all); }
  } reopen{folder_ + "/closed"};
  // An unreadable locked file means the process is not the superuser, so both permission cases
  // apply. Otherwise the write-only drop_caches file is tried, which even the superuser cannot
  // open for reading.
  if (CannotBeRead(locked)) {
    cases.push_back({"a file without read permission", locked, 0, "Permission denied"});
    cases.push_back({"a title in a closed folder", in_closed, 0, "Permission denied"});
  } else if (CannotBeRead("/proc/sys/vm/drop_caches")) {
    cases.push_back({"a file only written", "/proc/sys/vm/drop_caches", 0, "Permission denied"});
  }
  // Needs the five fixed cases plus at least one permission case, so the test fails instead of
  // passing without ever checking a read error.
  ASSERT_GT(cases.size(), 5u) << "no unreadable file to try";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ui_.message_boxes.clear();
    EXPECT_FALSE(Start(c.path));
    ASSERT_EQ(ui_.message_boxes.size(), 1u);
    EXPECT_EQ(ui_.message_boxes[0].string_id, c.message);
    if (c.reason) {
      EXPECT_EQ(ui_.message_boxes[0].text, platform::Utf8ToWide("Cannot open \"" + c.path + "\": " + c.reason + "."));
    }
    EXPECT_EQ(app_->TitleData().GetRoot(), nullptr);
    app_->ExitInstance();
    // Exit after a failed start must not show a second message.
    EXPECT_EQ(ui_.message_boxes.size(), 1u) << "exit adds nothing";
  }
}

// The appended chunk's length field claims more bytes than follow, so the read stops short.
// Start-up still succeeds with the single message id 32005, and the frame still shows the red page
// that was read.
TEST_F(StartupTest, DamagedTitleShowsWhatWasRead) {
  Bytes bytes = BuildTitle({.name = u"Damaged"});
  // A chunk after the objects that claims more bytes than the file holds.
  const Bytes tail = {'J', 'U', 'N', 'K', 0xFF, 0xFF, 0x00, 0x00, 1, 2, 3};
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  ASSERT_TRUE(Start(AddTitle("damaged.qzt", bytes)));
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32005});
  EXPECT_TRUE(Frame().IsVisible());
  EXPECT_EQ(FrameCentrePixel(Frame()), kRedPixel);
}

using PackagedStartupTest = ShellTest;

TEST_F(PackagedStartupTest, AppendedTitleOpensAndItsFilesGoAtExit) {
  Package(BuildTitle({.name = u"Inside"}), {{.name = u"clip.wav", .folder = u"media", .bytes = {'R', 'I', 'F', 'F'}}});
  // A title file beside the program is not what runs: the package comes first.
  AddTitle("other.qzt", BuildTitle({.name = u"Beside"}));
  // On failure, the text of the first message box is printed to show why start-up failed.
  ASSERT_TRUE(Start()) << (ui_.message_boxes.empty() ? "" : platform::WideToUtf8(ui_.message_boxes[0].text));
  EXPECT_TRUE(app_->IsEmbedded());
  EXPECT_EQ(Frame().Caption(), u"Inside");
  EXPECT_EQ(FrameCentrePixel(Frame()), kRedPixel);
  // The package, not the other.qzt beside it, is what opens. Every extracted file must exist while
  // the title runs.
  EXPECT_EQ(state_.restores, 1) << "restored once, by start-up, not also by the new document";
  ASSERT_FALSE(app_->TemporaryFiles().empty());
  const std::vector<std::string> files = app_->TemporaryFiles();
  for (const std::string& file : files) EXPECT_TRUE(fs::exists(file)) << file;

  std::u16string folder = u"unchanged";
  // The message takes a pointer to a u16string in wparam. For a packaged title it writes the
  // temporary folder with a trailing slash and returns 1.
  EXPECT_EQ(Frame().Send(kMsgPackagedFolder, reinterpret_cast<platform::WPARAM>(&folder)), 1);
  EXPECT_EQ(folder, platform::Utf8ToWide(platform::TemporaryFolder()) + u"/");

  app_->ExitInstance();
  // ExitInstance deletes every extracted file and empties the list.
  for (const std::string& file : files) EXPECT_FALSE(fs::exists(file)) << file;
  EXPECT_TRUE(app_->TemporaryFiles().empty());
}

// The packaged bytes are not a title, yet the files extracted before the failed read are still
// removed at exit.
TEST_F(PackagedStartupTest, ExtractedFilesGoEvenWhenTheTitleIsUnreadable) {
  Package(Bytes{'N', 'O', 'T', 'A', 'T', 'I', 'T', 'L', 'E'}, {{.name = u"readme.txt", .bytes = {'x'}}});
  EXPECT_FALSE(Start());
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32005});
  const std::vector<std::string> files = app_->TemporaryFiles();
  ASSERT_FALSE(files.empty());
  app_->ExitInstance();
  for (const std::string& file : files) EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(StartupTest, FolderForPackagedFilesIsLeftAloneForATitleFile) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  std::u16string folder = u"the title's folder";
  // For a plain title file the same message returns 0 and leaves the string as it was.
  EXPECT_EQ(Frame().Send(kMsgPackagedFolder, reinterpret_cast<platform::WPARAM>(&folder)), 0);
  EXPECT_EQ(folder, u"the title's folder");
}

TEST_F(StartupTest, FullScreenTitleKeepsTheFrameHidden) {
  // Option 0x01 makes the title full screen: the frame stays hidden, and the view moves into the
  // preview window and fills its client area.
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle({.background = 0x00FF00, .options = 0x01}))));
  EXPECT_FALSE(Frame().IsVisible());
  EXPECT_TRUE(app_->IsFullScreen());
  CPreviewWnd* preview = Frame().GetPreviewWnd();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->IsVisible());
  EXPECT_EQ(View().Parent(), static_cast<platform::Window*>(preview));
  EXPECT_EQ(View().WindowRect(), preview->ClientRect());
  // The surround takes the title's background colour, not grey.
  const platform::RgbaImage picture = testsupport::GrabWindow(*preview);
  EXPECT_EQ(picture.At(1, 1), 0x00FF00FFu);

  // Closing the full-screen window closes the program through the frame.
  preview->Send(platform::WM_CLOSE);
  // Runs the messages queued by the close before the frame is checked.
  Pump();
  EXPECT_FALSE(Frame().IsCreated());
}

TEST_F(StartupTest, WindowedTitleHasAGreySurround) {
  // A 200 x 100 page in a 400 x 300 view spans 100 to 300 across and 100 to 200 down. View point
  // (200, 150) therefore lies on the page, and (2, 2) lies in the grey surround.
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle({.width = 200, .height = 100}))));
  EXPECT_EQ(View().SurroundColor(), 0x808080u);
  View().Move(platform::Rect::FromSize(2, 2, 400, 300));
  const platform::RgbaImage picture = testsupport::GrabWindow(View());
  EXPECT_EQ(picture.At(2, 2), 0x808080FFu);
  EXPECT_EQ(picture.At(200, 150), kRedPixel) << "the page is centred";
}

}  // namespace
}  // namespace shelltest::startup_test
