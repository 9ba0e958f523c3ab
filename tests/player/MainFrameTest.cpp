// The main frame: fitting to the page, the intro and outro pictures, closing, and packaged
// resources written to temporary files.
#include <gtest/gtest.h>

#include "model/Res.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf.h"
#include "platform/win/ModalLoop.h"
#include "platform/win/WindowPicture.h"
#include "player/AboutDlg.h"
#include "player/PlayerMessages.h"
#include "player/SplashDlg.h"
#include "player/VeltryDoc.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::main_frame_test {
namespace {

namespace fs = std::filesystem;

TEST(FrameFit, PageSizesOnAWorkArea) {
  // A 1024 x 738 work area, so a page cut to fit gets 1024 - 50 = 974 wide or 738 - 50 = 688 tall,
  // plus 17 for a scroll bar and 4 for the view's edges.
  const platform::Rect work{0, 0, 1024, 738};
  const platform::Rect here = platform::Rect::FromSize(30, 40, 10, 10);
  struct Case {
    const char* why;
    int width, height;
    bool framed, centre;
    platform::Rect expected;
    platform::Rect margins{};  // what the desktop draws around the client
  };
  // Worked numbers for the first case: 785 x 600 plus 4 of edges is 789 x 604, and (1024 - 789) /
  // 2 rounds down to 117, with (738 - 604) / 2 = 67. With margins of 2, 24, 2, 4 the whole window
  // is 793 x 632, its left (1024 - 793) / 2 rounds down to 115 and its top is 53. The client then
  // starts at 117, 77. When not centred, the client keeps the top-left of here, 30, 40.
  const Case cases[] = {
      {"fits: the page and the edges, centred", 785, 600, false, true, platform::Rect::FromSize(117, 67, 789, 604)},
      {"the whole window centred, with the caption and border the desktop draws", 785, 600, false, true,
       platform::Rect::FromSize(117, 77, 789, 604), platform::Rect{2, 24, 2, 4}},
      {"a caption as tall as the room left: the window's top at the work area's", 785, 900, false, true,
       platform::Rect::FromSize(109, 40, 785 + 17 + 4, 688 + 4), platform::Rect{0, 40, 0, 6}},
      {"kept where it is, whatever the desktop draws", 785, 600, false, false,
       platform::Rect::FromSize(30, 40, 789, 604), platform::Rect{2, 24, 2, 4}},
      {"a framed title has no edges", 785, 600, true, true, platform::Rect::FromSize(119, 69, 785, 600)},
      {"kept where it is", 785, 600, false, false, platform::Rect::FromSize(30, 40, 789, 604)},
      {"too tall: cut, with room for a scroll bar", 785, 900, false, true,
       platform::Rect::FromSize(109, 23, 785 + 17 + 4, 688 + 4)},
      {"too wide: cut, with room for a scroll bar", 1200, 300, false, true,
       platform::Rect::FromSize(23, 208, 974 + 4, 300 + 17 + 4)},
      {"both cut", 2000, 2000, false, true, platform::Rect::FromSize(14, 14, 974 + 17 + 4, 688 + 17 + 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The margins default to empty, so cases without them fit the client alone.
    EXPECT_EQ(ComputeFrameForPage(c.width, c.height, c.framed, c.centre, work, here, c.margins), c.expected);
  }
}

TEST(FrameFit, LargestSizeTheLearnerMayGiveTheFrame) {
  const platform::Rect work{0, 0, 1024, 738};
  struct Case {
    const char* why;
    int width, height;
    bool framed;
    // view is the client size the view has now, and non_client is what the desktop adds around it.
    platform::Size view, non_client, expected;
  };
  // Each dimension is page plus 4, plus 17 when the other dimension of the view is cut, then held
  // to the work area less non_client. For example, 2000 with non_client 10, 30 gives 1024 - 10 =
  // 1014 and 738 - 30 = 708. INT32_MAX pages show that the sums are held without overflowing.
  const Case cases[] = {
      {"the page and the edges", 785, 600, false, {785, 600}, {0, 0}, {789, 604}},
      {"a framed title has no edges", 785, 600, true, {785, 600}, {0, 0}, {785, 600}},
      {"a view larger than the page changes nothing", 300, 200, false, {600, 500}, {0, 0}, {304, 204}},
      {"the whole window within the work area", 2000, 2000, false, {2000, 2000}, {10, 30}, {1014, 708}},
      {"room for the scroll bar of a view cut in height", 785, 900, false, {785, 688}, {0, 0}, {789 + 17, 738}},
      {"room for the scroll bar of a view cut in width", 1200, 300, false, {974, 300}, {0, 0}, {1024, 304 + 17}},
      {"the scroll bars' room stays within the work area", 2000, 2000, false, {900, 600}, {10, 30}, {1014, 708}},
      {"the largest page a damaged title may give", INT32_MAX, INT32_MAX, false, {785, 600}, {0, 0}, {1024, 738}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const platform::Size got = MaxTrackClientSize(c.width, c.height, c.framed, c.view, work, c.non_client);
    EXPECT_EQ(got, c.expected) << got.cx << " x " << got.cy;
  }
}

// A window manager or another program may grant any size: the frame is held within the work
// area, its caption and border included, and moved in where a dimension had to be cut.
TEST(FrameFit, HeldWithinTheWorkArea) {
  const platform::Rect work{0, 0, 1024, 738};
  // The caption and border around the client: 2 left, 24 top, 2 right, 4 bottom.
  const platform::Rect margins{2, 24, 2, 4};
  struct Case {
    const char* why;
    platform::Rect work, client, expected;
  };
  // A client too tall gets 738 - 24 - 4 = 710 and its top moved to 24. One standing out on the
  // right with width 806 is moved to 1024 - 2 - 806 = 216. One too wide gets 1024 - 4 = 1020 at
  // left 2. A work area starting at 30 puts the top at 54 and leaves 680. A frame that only stands
  // out is left where it is, and an empty work area changes nothing.
  const Case cases[] = {
      {"fits: kept", work, platform::Rect::FromSize(100, 100, 806, 600), platform::Rect::FromSize(100, 100, 806, 600)},
      {"fits but stands out: kept where the learner put it", work, platform::Rect::FromSize(900, 600, 300, 200),
       platform::Rect::FromSize(900, 600, 300, 200)},
      {"too tall: cut, and moved up", work, platform::Rect::FromSize(100, 200, 806, 1000),
       platform::Rect::FromSize(100, 24, 806, 710)},
      {"too tall and standing out on the right: cut, and moved in", work, platform::Rect::FromSize(600, 200, 806, 1000),
       platform::Rect::FromSize(216, 24, 806, 710)},
      {"too wide and too tall (a tall page grown to a wide view)", work, platform::Rect::FromSize(237, 40, 1253, 3004),
       platform::Rect::FromSize(2, 24, 1020, 710)},
      {"a work area beside a task bar",
       {0, 30, 1024, 738},
       platform::Rect::FromSize(10, 0, 806, 1000),
       platform::Rect::FromSize(10, 54, 806, 680)},
      {"a desktop without a work area",
       {},
       platform::Rect::FromSize(10, 0, 806, 1000),
       platform::Rect::FromSize(10, 0, 806, 1000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(HoldFrameInWorkArea(c.client, c.work, margins), c.expected);
  }
}

using MainFrameTest = ShellTest;

// A size request as another program or a tiling tool sends it, or a window manager that grants
// more than the frame's limits: the frame is fitted back within the work area, and its largest
// size stays within it.
TEST_F(MainFrameTest, FrameGrantedMoreThanTheWorkAreaIsFittedBack) {
  const struct { int width, height; } pages[] = {{785, 3000}, {3000, 600}, {785, 600}};
  for (const auto& page : pages) {
    SCOPED_TRACE(std::to_string(page.width) + " x " + std::to_string(page.height));
    ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle({.width = page.width, .height = page.height}))));
    const platform::Rect fitted = Frame().WindowRect();
    // 1270 x 1000 is more than the 1024 x 738 work area in both dimensions, whatever the page.
    Frame().Move(platform::Rect::FromSize(fitted.left, fitted.top, 1270, 1000));
    Pump();
    const platform::Rect now = Frame().WindowRect();
    // The intersection equals the rectangle only when it lies wholly inside the work area.
    EXPECT_EQ(now.Intersect(kWorkArea), now)
        << now.left << ", " << now.top << ", " << now.Width() << " x " << now.Height();
    ASSERT_TRUE(Frame().MaxTrackSize());
    EXPECT_LE(Frame().MaxTrackSize()->cx, kWorkArea.Width());
    EXPECT_LE(Frame().MaxTrackSize()->cy, kWorkArea.Height());
    // Ends the instance so that the next page size starts a new frame.
    app_->ExitInstance();
  }
}

// The desktop holds the learner to the limits (tests/smoke/FrameMaxSize.sh); the program's own
// moves are not held to them (EnlargedFrameKeepsItsSize). The smallest width is the desktop's
// smallest, 112.
TEST_F(MainFrameTest, TheLearnerMayMakeTheFrameNoLargerThanItsPageNorNarrowerThanTheDesktopAllows) {
  // largest is the page plus the view's 4 pixels of edges; a page 60 wide is raised to the
  // desktop's 112.
  const struct {
    int width, height;
    platform::Size largest;
  } cases[] = {
      {785, 600, {789, 604}},
      {300, 200, {304, 204}},
      {900, 650, {904, 654}},
      // The smallest width wins over the page's.
      {60, 100, {112, 104}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle({.width = c.width, .height = c.height}))));
    EXPECT_EQ(Frame().MaxTrackSize(), c.largest);
    EXPECT_EQ(Frame().MinTrackWidth(), 112);
    app_->ExitInstance();
  }
}

TEST_F(MainFrameTest, FrameFitsTheTitleAndCentresOnTheWorkArea) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  // The same numbers as the first FrameFit case: 789 x 604 centred at 117, 67.
  EXPECT_EQ(Frame().WindowRect(), platform::Rect::FromSize(117, 67, 789, 604));
  EXPECT_EQ(View().ClientSize(), (platform::Size{785, 600}));
  EXPECT_EQ(View().GetPageWidth(), 785);
  EXPECT_EQ(View().GetPageHeight(), 600);
}

TEST_F(MainFrameTest, EnlargedFrameKeepsItsSize) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle({.width = 300, .height = 200}))));
  const platform::Rect fitted = Frame().WindowRect();
  EXPECT_EQ(fitted.Width(), 304);
  // 600 x 500 is past the 304 x 204 largest track size; the program's own move is kept.
  Frame().Move(platform::Rect::FromSize(fitted.left, fitted.top, 600, 500));
  Pump();
  EXPECT_EQ(Frame().WindowRect().Width(), 600) << "growing to the view never shrinks the frame";
  EXPECT_EQ(Frame().WindowRect().Height(), 500);
}

TEST_F(MainFrameTest, IntroPictureShowsForThreeSecondsOrUntilClicked) {
  // A 40 x 30 picture written before Start, so the frame shows it as it opens.
  WriteFile(folder_ + "/intro.bmp", SolidBmp(40, 30, 0x00FF00));
  for (const bool click : {false, true}) {
    SCOPED_TRACE(click ? "clicked" : "timed");
    ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
    CSplashDlg* splash = Frame().GetSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->IsVisible());
    EXPECT_EQ(splash->ClientRect(), platform::Rect::FromSize(0, 0, 40, 30));
    const platform::RgbaImage picture = testsupport::GrabWindow(*splash);
    EXPECT_EQ(picture.At(20, 15), 0x00FF00FFu);
    if (click) {
      testsupport::InjectClick(*splash, {5, 5});
      Pump();
    } else {
      // At 2999 ms the picture is still up, and the one more millisecond reaching 3000 ends it.
      Advance(2999);
      Pump();
      EXPECT_NE(Frame().GetSplash(), nullptr);
      Advance(1);
      Pump();
    }
    EXPECT_EQ(Frame().GetSplash(), nullptr);
    // The frame exists either way once the picture has gone.
    EXPECT_TRUE(Frame().IsCreated());
    app_->ExitInstance();
  }
}

TEST_F(MainFrameTest, UnreadableIntroPictureIsReportedAndSkipped) {
  // Only four header bytes, so the picture cannot be read; the frame opens without it.
  WriteFile(folder_ + "/intro.bmp", {'B', 'M', 0, 0});
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  // The same message id a missing built-in picture reports, shown once.
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32036});
  EXPECT_EQ(Frame().GetSplash(), nullptr);
  EXPECT_TRUE(Frame().IsVisible());
}

TEST_F(MainFrameTest, OutroPictureShowsBeforeTheFrameCloses) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  // Written after Start, so the outro picture is looked for only when the frame closes.
  WriteFile(folder_ + "/outro.bmp", SolidBmp(20, 20, 0x0000FF));
  const int saves_before = state_.saves;
  Frame().Post(platform::WM_CLOSE);
  Pump();
  EXPECT_EQ(state_.saves, saves_before + 1) << "the state is saved before the picture";
  // While the outro shows, the frame is hidden but not yet destroyed.
  EXPECT_TRUE(Frame().IsCreated());
  EXPECT_FALSE(Frame().IsVisible());
  CSplashDlg* outro = Frame().GetSplash();
  ASSERT_NE(outro, nullptr);

  // A second close while the picture shows changes nothing.
  Frame().Post(platform::WM_CLOSE);
  Pump();
  EXPECT_EQ(Frame().GetSplash(), outro);
  EXPECT_EQ(state_.saves, saves_before + 1);

  // The outro's 3000 ms destroy the frame; the application still reports the same main view.
  Advance(3000);
  Pump();
  EXPECT_FALSE(Frame().IsCreated());
  EXPECT_EQ(app_->MainView(), &View());
}

TEST_F(MainFrameTest, ClosingWithoutOutroDestroysTheFrame) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  Frame().Post(platform::WM_CLOSE);
  Pump();
  EXPECT_FALSE(Frame().IsCreated());
  EXPECT_TRUE(ui_.message_boxes.empty()) << "the player never asks to save";
}

TEST_F(MainFrameTest, ModifiedDocumentAsksBeforeClosing) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  View().Send(kMsgSetModified, 1);
  // Cancel on the save question keeps the frame open.
  ui_.AnswerNextMessageBox(platform::IDCANCEL);
  Frame().Post(platform::WM_CLOSE);
  Pump();
  ASSERT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{34542});
  EXPECT_EQ(ui_.message_boxes[0].text, u"Save changes to course.qzt?");
  EXPECT_TRUE(Frame().IsCreated());
}

TEST_F(MainFrameTest, PackagedResourcesGetTheirOwnTemporaryFiles) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  // Every written file must land directly in this folder.
  const std::string temporary = platform::TemporaryFolder();
  struct Case {
    const char* why;
    std::u16string stored;
    Bytes bytes;
    std::string expected_name;
  };
  // A repeated name gets 001 before its extension; path parts that climb out are dropped. A stored
  // name of only ".." leaves no name to check, but the bytes are still written.
  const Case cases[] = {
      {"the stored name", u"media\\clip.wav", {1, 2, 3}, "clip.wav"},
      {"the same name again", u"other\\clip.wav", {4, 5}, "clip001.wav"},
      {"a name that climbs out is reduced", u"..\\..\\escape.txt", {6}, "escape.txt"},
      {"no name left", u"..", {7, 8}, ""},
  };
  std::vector<std::string> made;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CRes resource(app_->TitleData());
    resource.SetStoredPath(c.stored);
    // The message returns 1 when it has written the bytes and set the resource's full path.
    ASSERT_EQ(Frame().Send(kMsgWriteTempFile, reinterpret_cast<platform::WPARAM>(&c.bytes),
                           reinterpret_cast<platform::LPARAM>(&resource)),
              1);
    const fs::path written(platform::WideToUtf8(resource.GetFullPath()));
    EXPECT_EQ(written.parent_path(), fs::path(temporary));
    if (!c.expected_name.empty()) {
      EXPECT_EQ(written.filename(), c.expected_name);
    }
    EXPECT_EQ(fs::file_size(written), c.bytes.size()) << "exactly the bytes given";
    made.push_back(written.string());
  }
  // The application lists the files in the order they were made, and ExitInstance deletes every
  // one of them.
  EXPECT_EQ(app_->TemporaryFiles(), made);
  app_->ExitInstance();
  for (const std::string& file : made) EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(MainFrameTest, AboutBoxShowsItsPictureAndVersionUntilClicked) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  platform::Rect shown;
  platform::RgbaImage picture;
  // Runs while the About box is modal: the first time the window is found, it records its place
  // and picture, then clicks to end it. Later turns return false.
  platform::SetModalIdleHandler([&] {
    platform::Window* about = platform::FindTopLevelWindow(u"MarivelSplash", {});
    if (!about || !shown.IsEmpty()) return false;
    shown = about->WindowRect();
    picture = platform::GrabWindowPicture(*about);
    testsupport::InjectClick(*about, {10, 10});
    return true;
  });
  Frame().Send(platform::WM_SYSCOMMAND, kCmdAppAbout);
  Pump();
  // Clears the handler so it cannot reach later modal loops.
  platform::SetModalIdleHandler({});
  EXPECT_TRUE(ui_.message_boxes.empty());
  ASSERT_FALSE(shown.IsEmpty()) << "the About box stays until clicked";
  EXPECT_EQ(platform::FindTopLevelWindow(u"MarivelSplash", {}), nullptr);
  // Centred over the frame.
  const platform::Rect frame = Frame().WindowRect();
  // Centred across only; the comparison uses the horizontal midpoints.
  EXPECT_EQ(shown.left + shown.Width() / 2, frame.left + frame.Width() / 2);
  // The version text is drawn in the corner, above the bottom margin.
  int text_pixels = 0;
  // Counts pixels in the right half, 60 to 25 rows above the bottom, that differ from the
  // background sampled near the bottom-left corner.
  for (int y = picture.height - 60; y < picture.height - 25; ++y) {
    for (int x = picture.width / 2; x < picture.width - 5; ++x)
      text_pixels += picture.At(x, y) != picture.At(5, picture.height - 5);
  }
  EXPECT_GT(text_pixels, 10);
}

// The About box is a dialog the learner can end from the keyboard: it has the focus as it
// shows, so keys go to it without a click; Enter and Esc end it as a click does, other keys
// leave it up, and it has no timer.
TEST_F(MainFrameTest, AboutBoxTakesTheKeysAndEndsOnEnterAndEsc) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  struct Case {
    const char* why;
    int key;  // 0: a click
    bool ends;
    int result;
  };
  const Case cases[] = {
      {"a click", 0, true, platform::IDOK},
      {"Enter, the dialog's OK", platform::VK_RETURN, true, platform::IDOK},
      {"Esc, the dialog's Cancel", platform::VK_ESCAPE, true, platform::IDCANCEL},
      {"Space is no button's key here", platform::VK_SPACE, false, 0},
      {"a letter", 'A', false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CAboutDlg about(&Frame());
    // focused is read on the first idle turn, before any input is sent.
    bool focused = false, sent = false;
    int idle_turns = 0;
    platform::SetModalIdleHandler([&] {
      if (!about.IsCreated()) return false;
      if (!sent) {
        focused = about.HasFocus();
        sent = true;
        if (c.key == 0)
          testsupport::InjectClick(about, {10, 10});
        else
          testsupport::InjectKeyPress(c.key);
        return true;
      }
      // A key that does not end it: the box is still up a while later, then the test clicks.
      if (++idle_turns == 20) {
        Advance(60'000);
        testsupport::InjectClick(about, {10, 10});
      }
      // Keeps idling through turn 20 so that the click can arrive, then stops asking.
      return idle_turns <= 20;
    });
    const int result = about.DoModal();
    platform::SetModalIdleHandler({});
    EXPECT_TRUE(focused) << "the box has the keys as it shows";
    if (c.ends) {
      EXPECT_EQ(result, c.result);
      // A key that ends the box does so before the twentieth turn.
      EXPECT_LT(idle_turns, 20) << "ended by the key itself";
    } else {
      EXPECT_EQ(idle_turns, 20) << "the key left the box up";
      EXPECT_EQ(result, platform::IDOK) << "then the click ended it";
    }
  }
}

TEST_F(MainFrameTest, MissingBuiltInPictureShowsTheErrorOnce) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  // 7777 names no built-in picture, so DoModal fails with -1 after showing the error.
  CSplashDlg missing(7777, &Frame());
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32036});
}

}  // namespace
}  // namespace shelltest::main_frame_test
