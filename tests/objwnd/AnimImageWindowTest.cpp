// Animation objects in the headless player on the virtual clock: loop passes and trigger 6,
// Stop, Pause and Play from the executor, page renderings, Change Contents, GIFs that do not
// load, and a Flash movie beside them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/TitleData.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndAnimImage.h"
#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"
#include "tests/support/SwfBytes.h"

namespace shelltest::anim_image_window_test {
namespace {

using ::testing::ElementsAre;
using namespace titlewriter;

// Object ids on the test page: 60 to 63 and 68 are animation objects, and 64 to 67 are the
// clickable controls.
constexpr std::int32_t kPage = 11;
constexpr std::int32_t kLooping = 60, kStill = 61, kMovie = 62, kBroken = 63;
constexpr std::int32_t kStopper = 64, kPlayer = 65, kPauser = 66, kSwapper = 67, kClear = 68;
// Resource ids, each mapped to a file name in AnimTitle and written in SetUp.
constexpr std::int32_t kLoopRes = 300, kStillRes = 301, kMovieRes = 302, kBrokenRes = 303, kButtonRes = 304,
                       kBigRes = 305, kClearRes = 306;
// The page colour in 0xRRGGBB form, expected wherever the page shows through an object.
constexpr std::uint32_t kPageRgb = 0x336699;
constexpr std::uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kYellow = 0xFFFF00;
// Each frame shows for 100 ms.
constexpr int kDelay = 10;

// A Display Message action owned by owner and fired by trigger; the tests look for these texts
// among the message boxes.
ActionFields Message(std::int32_t id, std::int32_t owner, std::int32_t trigger, std::u16string text) {
  return {
      .base = Base(id, owner), .trigger = trigger, .main = {.type = kActionDisplayMessage, .text = std::move(text)}};
}

// A click action of the given type aimed at target; resource is used only by Change Contents.
ActionFields OnClick(std::int32_t id, std::int32_t owner, std::int32_t type, std::int32_t target,
                     std::int32_t resource = 0) {
  return {.base = Base(id, owner),
          .trigger = kTriggerClick,
          .main = {.type = type, .target = target, .resource = resource}};
}

// 20 x 10: the left half transparent, the right half red.
Bytes HalfClearGif() {
  picturebytes::GifFile gif;
  gif.width = 20;
  gif.height = 10;
  gif.palette = {0x000000, kRed};
  picturebytes::GifFrame frame;
  frame.width = 20;
  frame.height = 10;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) frame.pixels.push_back(x < 10 ? 0 : 1);
  // Palette index 0 is transparent, so columns 0 to 9 show what is behind, and index 1 paints
  // columns 10 to 19 red.
  frame.transparent = 0;
  gif.frames.push_back(frame);
  return picturebytes::WriteGif(gif);
}

// An image at (x, 200) that runs one action on the looping animation when clicked.
void AddControl(TitleWriter& w, std::int32_t id, int x, ActionFields action) {
  // Every control shares y 200, a 20 × 20 size and the grey button bitmap.
  w.Content(kObjectImage,
            w.ContentBody(Base(id, kPage), {.x = x, .y = 200, .width = 20, .height = 20, .resource = kButtonRes},
                          w.ImageOwn({})));
  w.Action(action);
}

Bytes AnimTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kLoopRes, .kind = 1, .name = u"loop", .path = u"loop.gif"},
               {.id = kStillRes, .kind = 1, .name = u"still", .path = u"still.gif"},
               {.id = kMovieRes, .kind = 1, .name = u"movie", .path = u"movie.swf"},
               {.id = kBrokenRes, .kind = 1, .name = u"broken", .path = u"broken.gif"},
               {.id = kButtonRes, .kind = 2, .name = u"button", .path = u"button.bmp"},
               {.id = kBigRes, .kind = 1, .name = u"big", .path = u"big.gif"},
               {.id = kClearRes, .kind = 1, .name = u"clear", .path = u"clear.gif"}});
  PlateFields root = TitleNode(1, u"Animations");
  root.background = 0x996633;  // COLORREF of kPageRgb
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10, u"Animation page"));
  // Starts on its own and shows "done looping" when its passes end.
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kLooping, kPage), {.x = 10, .y = 10, .width = 20, .height = 10, .resource = kLoopRes},
                          w.AnimImageOwn({.autostart = 1})));
  w.Action(Message(70, kLooping, kTriggerDonePlaying, u"done looping"));
  // Does not autostart; its click action, delayed 300 ms, lets a later test tell a click from the
  // end of play.
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kStill, kPage), {.x = 50, .y = 10, .width = 20, .height = 10, .resource = kStillRes},
                          w.AnimImageOwn({.autostart = 0})));
  w.Action(Message(71, kStill, kTriggerDonePlaying, u"done still"));
  ActionFields delayed = Message(74, kStill, kTriggerClick, u"clicked still");
  delayed.delay = 300;
  w.Action(delayed);
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kClear, kPage), {.x = 130, .y = 10, .width = 20, .height = 10, .resource = kClearRes},
                          w.AnimImageOwn({})));
  // A 200 × 150 SWF placeholder with its own done message, which the tests expect never to appear.
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kMovie, kPage), {.x = 300, .y = 60, .width = 200, .height = 150, .resource = kMovieRes},
                          w.AnimImageOwn({})));
  w.Action(Message(72, kMovie, kTriggerDonePlaying, u"done movie"));
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kBroken, kPage), {.x = 90, .y = 10, .width = 20, .height = 10, .resource = kBrokenRes},
                          w.AnimImageOwn({})));
  AddControl(w, kStopper, 10, OnClick(80, kStopper, kActionStop, kLooping));
  AddControl(w, kPlayer, 40, OnClick(81, kPlayer, kActionPlay, kLooping));
  AddControl(w, kPauser, 70, OnClick(82, kPauser, kActionPause, kLooping));
  // Change Contents gives the looping object big.gif, which is 30 × 16 instead of 20 × 10.
  AddControl(w, kSwapper, 100, OnClick(83, kSwapper, kActionChangeContents, kLooping, kBigRes));
  return w.Build();
}

class AnimImageWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Registered before Start opens the title, so the page gets its object windows.
    RegisterObjectWindows();
    // Two frames, red then blue, played three times (loop count 2).
    WriteFile(folder_ + "/loop.gif", objwndtest::SolidFramesGif(20, 10, {kRed, kBlue}, 2, kDelay));
    WriteFile(folder_ + "/still.gif", objwndtest::SolidFramesGif(20, 10, {kGreen, kBlue}, std::nullopt, kDelay));
    WriteFile(folder_ + "/big.gif", objwndtest::SolidFramesGif(30, 16, {kYellow}, std::nullopt, kDelay));
    WriteFile(folder_ + "/clear.gif", HalfClearGif());
    // Only a GIF signature and two bytes, too short to decode.
    WriteFile(folder_ + "/broken.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 2});
    WriteFile(folder_ + "/movie.swf", swfbytes::WriteSwf({.x_max = 4000, .y_max = 3000}));
    WriteFile(folder_ + "/button.bmp", SolidBmp(20, 20, 0x808080));
    // Each test begins with the title open on its page.
    ASSERT_TRUE(Start(AddTitle("anim.qzt", AnimTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CBaseObject* Model(std::int32_t id) { return app_->TitleData().FindObjectById(id); }
  CWndObject* Window(std::int32_t id) { return Page().FindObjectWnd(Model(id)); }
  // Finds the model object by id, then its window on the active page, and expects that window to
  // be an animation window.
  CWndAnimImage& Anim(std::int32_t id) {
    auto* window = dynamic_cast<CWndAnimImage*>(Window(id));
    EXPECT_NE(window, nullptr) << id;
    return *window;
  }
  // Clicks at (5, 5) within the window, then pumps so the click's actions run before returning.
  void Click(std::int32_t id) {
    testsupport::InjectClick(*Window(id), {5, 5});
    Pump();
  }
  // Message-box texts containing part, in the order shown; duplicates stay, so ElementsAre checks
  // that a message fired exactly once.
  std::vector<std::u16string> Messages(const std::u16string& part) const {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes)
      if (box.text.find(part) != std::u16string::npos) texts.push_back(box.text);
    return texts;
  }
  // The colour an object's window shows at a point of it, 0xRRGGBB.
  std::uint32_t Shown(std::int32_t id, platform::Point at = {5, 5}) {
    // Pixels come back as 0xRRGGBBAA, so shifting right by 8 drops the alpha byte.
    return testsupport::GrabWindow(*Window(id)).At(at.x, at.y) >> 8;
  }
};

TEST_F(AnimImageWindowTest, LoopTwoPlaysThreePassesThenFiresDonePlayingOnce) {
  CWndAnimImage& looping = Anim(kLooping);
  ASSERT_TRUE(looping.IsPlaying());
  ASSERT_NE(looping.Animation(), nullptr);
  // Six frames of 100 ms: the last one is still showing just before 600 ms.
  Advance(550);
  // Loop count 2 means three passes of two frames, six frames in all; at 550 ms the sixth, blue
  // frame is up and no end has fired.
  EXPECT_EQ(looping.Animation()->FramesDrawn(), 6);
  EXPECT_TRUE(Messages(u"done").empty());
  EXPECT_EQ(Shown(kLooping), kBlue);
  // At 650 ms the last frame's 100 ms are over, and Pump runs the done-playing action.
  Advance(100);
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done looping"));
  EXPECT_FALSE(looping.IsPlaying());
  // Further time neither draws frames nor fires the message again.
  Advance(5000);
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done looping"));
  EXPECT_EQ(looping.Animation()->FramesDrawn(), 6);
}

TEST_F(AnimImageWindowTest, StopTakesEffectAtOnceAndPlayStartsAgainFromTheFirstFrame) {
  CWndAnimImage& looping = Anim(kLooping);
  // 150 ms in, the second, blue frame is showing.
  Advance(150);
  ASSERT_EQ(Shown(kLooping), kBlue);
  Click(kStopper);
  EXPECT_FALSE(looping.IsPlaying());
  const int drawn = looping.Animation()->FramesDrawn();
  EXPECT_EQ(Shown(kLooping), kBlue);  // the picture it stopped at
  Advance(5000);
  EXPECT_EQ(looping.Animation()->FramesDrawn(), drawn);
  EXPECT_TRUE(Messages(u"done").empty());  // a stop is not the end

  Click(kPlayer);
  EXPECT_TRUE(looping.IsPlaying());
  // Play after Stop rewinds to the red first frame with all three passes still ahead.
  EXPECT_EQ(Shown(kLooping), kRed);
  // A whole run of three passes again before the end.
  Advance(550);
  EXPECT_TRUE(Messages(u"done").empty());
  Advance(100);
  Pump();
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done looping"));
}

TEST_F(AnimImageWindowTest, PauseHoldsTheFrameAndPlayGoesOnFromIt) {
  CWndAnimImage& looping = Anim(kLooping);
  Advance(150);
  Click(kPauser);
  EXPECT_FALSE(looping.IsPlaying());
  Advance(5000);
  // Paused at 150 ms after two frames, no more frames come however long the pause lasts.
  EXPECT_EQ(looping.Animation()->FramesDrawn(), 2);
  EXPECT_EQ(Shown(kLooping), kBlue);
  EXPECT_TRUE(Messages(u"done").empty());
  Click(kPlayer);
  EXPECT_TRUE(looping.IsPlaying());
  Advance(1000);
  Pump();
  // Play resumes from the held frame, and the four remaining frames fit in the next 1000 ms,
  // bringing the total to six.
  EXPECT_EQ(looping.Animation()->FramesDrawn(), 6);
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done looping"));
}

TEST_F(AnimImageWindowTest, AnAnimationNotStartedShowsItsFirstFrame) {
  CWndAnimImage& still = Anim(kStill);
  EXPECT_FALSE(still.IsPlaying());
  Advance(1000);
  // Without autostart the window still draws frame one, green, and the end never fires.
  EXPECT_EQ(Shown(kStill), kGreen);
  EXPECT_TRUE(Messages(u"done still").empty());
}

TEST_F(AnimImageWindowTest, ADelayedClickActionIsNotTheEndOfTheAnimation) {
  Click(kStill);
  Advance(400);
  Pump();
  // Matching on "still" catches both messages, so only the click message appeared; the delayed
  // action did not count as the end of play.
  EXPECT_THAT(Messages(u"still"), ElementsAre(u"clicked still"));
}

TEST_F(AnimImageWindowTest, ATransparentGifShowsThePageThroughIt) {
  // Only clear.gif, with its transparent palette entry, makes a transparent window.
  EXPECT_TRUE(Anim(kClear).IsTransparent());
  EXPECT_FALSE(Anim(kLooping).IsTransparent());
  Advance(100);
  // At x 2 the transparent left half shows the page colour; at x 15 the right half shows red.
  EXPECT_EQ(Shown(kClear, {2, 5}), kPageRgb);
  EXPECT_EQ(Shown(kClear, {15, 5}), kRed);
}

// An animation object whose file is a still picture of another format shows it and its one
// pass ends at once.
TEST_F(AnimImageWindowTest, AStillPictureOfAnotherFormatShowsAndEndsAtOnce) {
  constexpr std::int32_t kPhoto = 90, kPhotoRes = 400;
  WriteFile(folder_ + "/photo.bmp", SolidBmp(20, 10, kGreen));
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 500});
  w.Resources({{.id = kPhotoRes, .kind = 1, .name = u"photo", .path = u"photo.bmp"}});
  w.Plate("TITL", TitleNode(1, u"Stills"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10, u"Still page"));
  // -1 for position and size leaves the picture unplaced, and autostart begins its single pass.
  w.Content(kObjectAnimImage,
            w.ContentBody(Base(kPhoto, kPage), {.x = -1, .y = -1, .width = -1, .height = -1, .resource = kPhotoRes},
                          w.AnimImageOwn({.autostart = 1})));
  w.Action(Message(92, kPhoto, kTriggerDonePlaying, u"done photo"));
  ASSERT_TRUE(Start(AddTitle("stills.qzt", w.Build())));
  ASSERT_NE(Window(kPhoto), nullptr);
  // 10 ms and a pump are enough for the done action to fire.
  Advance(10);
  Pump();
  EXPECT_THAT(Messages(u"done photo"), ElementsAre(u"done photo"));
  // Unplaced, the photo takes its own size.
  const platform::Rect photo = Window(kPhoto)->WindowRect();
  EXPECT_EQ(photo.Width(), 20);
  EXPECT_EQ(photo.Height(), 10);
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  // Read from the page grab at the window's own rect, 5 pixels in, to see the photo drawn onto the
  // page.
  EXPECT_EQ(page.At(photo.left + 5, photo.top + 5) >> 8, kGreen);
  Advance(5000);
  EXPECT_THAT(Messages(u"done photo"), ElementsAre(u"done photo"));
}

TEST_F(AnimImageWindowTest, PageRenderingsDrawTheFirstFrame) {
  // With the page's live windows (the playing one is stopped first) and from the files alone.
  Click(kStopper);
  // Renders once through the live page window and once with a null page window, which draws from
  // the files alone.
  for (CWndPage* page_window : {&Page(), static_cast<CWndPage*>(nullptr)}) {
    SCOPED_TRACE(page_window ? "live windows" : "files");
    CBmp picture;
    ASSERT_TRUE(picture.Create(785, 600));
    RenderPageToBitmap(*picture.GetDC(), page_window, *View().GetCurrentPage(), -1, -1, 0, 0, true);
    const platform::Bitmap& bits = *picture.GetBitmap();
    // (55, 15) lies inside the still object at (50, 10), which shows its green first frame.
    EXPECT_EQ(bits.Pixel(55, 15) & 0xFFFFFF, kGreen);
    // (15, 15) lies inside the looping object at (10, 10), and is checked for red only in the
    // rendering from files.
    if (!page_window) {
      EXPECT_EQ(bits.Pixel(15, 15) & 0xFFFFFF, kRed);
    }
  }
}

TEST_F(AnimImageWindowTest, ChangeContentsPlaysTheNewAnimationAtItsOwnSize) {
  CWndAnimImage& looping = Anim(kLooping);
  Advance(150);
  Click(kSwapper);
  // The window keeps its top-left (10, 10) and takes big.gif's 30 × 16, so its right edge is 40
  // and its bottom 26.
  EXPECT_EQ(looping.WindowRect(), (platform::Rect{10, 10, 40, 26}));
  EXPECT_TRUE(looping.IsPlaying());
  Advance(50);
  // (25, 12) lies outside the old 20 × 10 area, so yellow there shows the new size is being drawn.
  EXPECT_EQ(Shown(kLooping, {25, 12}), kYellow);
  Advance(1000);
  Pump();
  // The swapped animation still reaches its end and fires the looping object's done action.
  EXPECT_THAT(Messages(u"done"), ElementsAre(u"done looping"));
}

TEST_F(AnimImageWindowTest, AGifThatDoesNotLoadLeavesThePageWithoutItsWindow) {
  // The GIF that fails to load gets no window, while the other objects on the page still get
  // theirs.
  EXPECT_EQ(Window(kBroken), nullptr);
  EXPECT_NE(Window(kLooping), nullptr);
}

TEST_F(AnimImageWindowTest, AFlashMovieLoopsBesideTheGifs) {
  CWndAnimImage& movie = Anim(kMovie);
  // The SWF object has no GIF animation, is playing from the start, and shows the page colour
  // where it would draw.
  EXPECT_TRUE(movie.IsFlash());
  EXPECT_EQ(movie.Animation(), nullptr);
  EXPECT_TRUE(movie.IsPlaying());
  Advance(100);
  EXPECT_EQ(Shown(kMovie, {100, 75}), kPageRgb);  // the page behind its placeholder
  Advance(3000);
  Pump();
  EXPECT_TRUE(Messages(u"done movie").empty());  // a looping movie has no end
  // Stop returns true for the playing movie and leaves it stopped.
  EXPECT_TRUE(movie.Stop());
  EXPECT_FALSE(movie.IsPlaying());
}

}  // namespace
}  // namespace shelltest::anim_image_window_test
