// The GIF animation player on the virtual clock: delays, loop counts, the end message, Stop,
// and restore-to-background between frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "objwnd/GifAnim.h"
#include "platform/win/Window.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/support/HeadlessApp.h"

namespace gif_anim_test {

namespace {

using picturebytes::Bytes;

// A window that shows the animation and counts its end messages.
class AnimWindow : public platform::Window {
 public:
  explicit AnimWindow(CGifAnim& anim) : anim_(anim) {}
  int done = 0;

 protected:
  void OnPaint(platform::DeviceContext& dc) override { anim_.Draw(dc, 0, 0); }
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override {
    if (message == kMsgAnimDone) ++done;
    return platform::Window::OnMessage(message, wparam, lparam);
  }

 private:
  CGifAnim& anim_;
};

class GifAnimTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    window_ = std::make_unique<AnimWindow>(anim_);
    platform::WindowParams params;
    params.kind = platform::WindowKind::Popup;
    params.rect = platform::Rect{0, 0, 20, 10};
    params.visible = true;
    ASSERT_TRUE(window_->Create(params));
    window_->Show(true);
  }
  void TearDown() override {
    anim_.Free();
    window_.reset();
    HeadlessTest::TearDown();
  }
  bool Load(const Bytes& gif) { return anim_.Load("anim.gif", gif.data(), gif.size(), 0, 0); }
  std::uint32_t Shown() {
    const platform::RgbaImage picture = testsupport::GrabWindow(*window_);
    return picture.At(picture.width - 1, picture.height - 1);
  }

  CGifAnim anim_;
  std::unique_ptr<AnimWindow> window_;
};

TEST_F(GifAnimTest, FramesFollowTheirDelays) {
  ASSERT_TRUE(Load(objwndtest::SolidFramesGif(20, 10, {0xFF0000, 0x0000FF}, std::nullopt, 50)));
  anim_.Play(*window_);
  Pump();
  EXPECT_EQ(Shown(), 0xFF0000FFu);
  Advance(499);
  EXPECT_EQ(Shown(), 0xFF0000FFu);
  Advance(1);
  EXPECT_EQ(Shown(), 0x0000FFFFu);
  EXPECT_EQ(window_->done, 0);
  Advance(500);
  Pump();
  EXPECT_EQ(window_->done, 1);  // no loop extension: one pass
}

TEST_F(GifAnimTest, LoopCountsPlayOneMorePassThanTheyName) {
  struct Case {
    std::optional<int> loop;
    int frames_drawn;  // over 10 s of 2 frames of 100 ms
    int done;
  };
  const Case cases[] = {
      {std::nullopt, 2, 1},  // no loop extension: once
      {2, 6, 1},             // three passes
      {0, 101, 0},           // forever: a frame at 0 ms and every 100 ms after
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop ? *c.loop : -1);
    window_->done = 0;
    ASSERT_TRUE(Load(objwndtest::SolidFramesGif(20, 10, {0xFF0000, 0x0000FF}, c.loop, 10)));
    anim_.Play(*window_);
    for (int i = 0; i < 100; ++i) Advance(100);
    Pump();
    EXPECT_EQ(anim_.FramesDrawn(), c.frames_drawn);
    EXPECT_EQ(window_->done, c.done);
    anim_.Stop();
  }
}

TEST_F(GifAnimTest, ALoopThatCannotDrawAFrameEnds) {
  // Shown wider than any picture may be: no frame can be drawn, and a loop for ever of frames
  // that are never drawn ends instead of running on without a pause.
  const Bytes gif = objwndtest::SolidFramesGif(20, 10, {0xFF0000, 0x0000FF}, 0, 10);
  ASSERT_TRUE(anim_.Load("anim.gif", gif.data(), gif.size(), 1'000'000, 10));
  anim_.Play(*window_);
  Advance(100);
  Pump();
  EXPECT_EQ(anim_.FramesDrawn(), 0);
  EXPECT_EQ(window_->done, 1);
}

TEST_F(GifAnimTest, StopTakesEffectAtOnceAndPostsNothing) {
  ASSERT_TRUE(Load(objwndtest::SolidFramesGif(20, 10, {0xFF0000, 0x0000FF}, std::nullopt, 500)));
  anim_.Play(*window_);
  Pump();
  Advance(100);
  EXPECT_TRUE(anim_.Stop());
  EXPECT_FALSE(anim_.IsPlaying());
  Advance(10000);
  Pump();
  EXPECT_EQ(anim_.FramesDrawn(), 1);
  EXPECT_EQ(window_->done, 0);
  EXPECT_FALSE(anim_.Stop());
}

TEST_F(GifAnimTest, PauseHoldsTheFrameUntilPlayResumes) {
  ASSERT_TRUE(Load(objwndtest::SolidFramesGif(20, 10, {0xFF0000, 0x0000FF}, std::nullopt, 10)));
  anim_.Play(*window_);
  Pump();
  anim_.Pause();
  Advance(5000);
  EXPECT_EQ(anim_.FramesDrawn(), 1);
  anim_.Play(*window_);
  Advance(100);
  Pump();
  EXPECT_EQ(anim_.FramesDrawn(), 2);
}

TEST_F(GifAnimTest, APauseInsideADelayLetsTheDelayRunOn) {
  ASSERT_TRUE(Load(objwndtest::SolidFramesGif(20, 10, {0xFF0000, 0x0000FF}, std::nullopt, 500)));
  anim_.Play(*window_);
  Pump();
  Advance(1000);
  anim_.Pause();
  Advance(1000);
  anim_.Play(*window_);  // resumed 2 s into the 5 s delay
  Advance(2999);
  EXPECT_EQ(anim_.FramesDrawn(), 1);
  Advance(1);
  EXPECT_EQ(anim_.FramesDrawn(), 2);
  EXPECT_EQ(Shown(), 0x0000FFFFu);
}

TEST_F(GifAnimTest, AnAnimationShownLargerPlacesItsFramesScaled) {
  // A 20 x 10 red frame, then a 10 x 5 blue frame at (10, 5): shown at 200 %, the blue frame
  // covers (20, 10) to (40, 20).
  picturebytes::GifFile gif;
  gif.width = 20;
  gif.height = 10;
  gif.palette = {0x000000, 0xFF0000, 0x0000FF};
  picturebytes::GifFrame first;
  first.width = 20;
  first.height = 10;
  first.pixels.assign(200, 1);
  first.delay = 10;
  picturebytes::GifFrame second;
  second.left = 10;
  second.top = 5;
  second.width = 10;
  second.height = 5;
  second.pixels.assign(50, 2);
  second.delay = 10;
  gif.frames = {first, second};
  const Bytes bytes = picturebytes::WriteGif(gif);
  ASSERT_TRUE(anim_.Load("anim.gif", bytes.data(), bytes.size(), 40, 20));
  window_->Move(platform::Rect{0, 0, 40, 20});
  anim_.Play(*window_);
  Advance(100);
  Pump();
  const platform::RgbaImage shown = testsupport::GrabWindow(*window_);
  ASSERT_EQ(shown.width, 40);
  EXPECT_EQ(objwndtest::CountPixels(shown, {20, 10, 40, 20}, 0x0000FFFFu), 20 * 10);
  EXPECT_EQ(objwndtest::CountPixels(shown, {0, 0, 40, 20}, 0xFF0000FFu), 40 * 20 - 20 * 10);
}

TEST_F(GifAnimTest, RestoreToBackgroundClearsTheFrameBeforeTheNext) {
  // Frame 1 covers everything in red and asks for restore to background; frame 2 is a
  // transparent frame that paints only its right half blue. The left half must show the
  // background again, not frame 1's red.
  picturebytes::GifFile gif;
  gif.width = 20;
  gif.height = 10;
  gif.palette = {0x000000, 0xFF0000, 0x0000FF};
  picturebytes::GifFrame first;
  first.width = 20;
  first.height = 10;
  first.pixels.assign(200, 1);
  first.delay = 10;
  first.restore_to_background = true;
  first.transparent = 0;
  picturebytes::GifFrame second = first;
  second.restore_to_background = false;
  second.pixels.clear();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) second.pixels.push_back(x < 10 ? 0 : 2);
  gif.frames = {first, second};
  ASSERT_TRUE(Load(picturebytes::WriteGif(gif)));
  ASSERT_TRUE(anim_.HasTransparency());
  CBmp background;
  ASSERT_TRUE(background.Create(20, 10));
  background.GetDC()->FillRect(platform::Rect{0, 0, 20, 10}, 0x00FF00);  // green
  anim_.SetBackground(background, 0, 0);
  anim_.Play(*window_);
  Pump();
  platform::RgbaImage shown = testsupport::GrabWindow(*window_);
  EXPECT_EQ(shown.At(2, 2), 0xFF0000FFu);
  Advance(100);
  Pump();
  shown = testsupport::GrabWindow(*window_);
  EXPECT_EQ(shown.At(2, 2), 0x00FF00FFu);
  EXPECT_EQ(shown.At(15, 2), 0x0000FFFFu);
}

// A new background (the part that shows changed, or the page behind) keeps the image on show,
// also the last image of a pass, shown until the next pass begins.
TEST_F(GifAnimTest, ANewBackgroundKeepsTheImageOnShow) {
  ASSERT_TRUE(Load(objwndtest::SolidFramesGif(20, 10, {0xFF0000, 0x0000FF}, 0, 50)));
  CBmp background;
  ASSERT_TRUE(background.Create(20, 10));
  background.GetDC()->FillRect(platform::Rect{0, 0, 20, 10}, 0x00FF00);
  anim_.Play(*window_);
  Pump();
  const struct {
    int advance;
    std::uint32_t shown;
  } moments[] = {{0, 0xFF0000FFu}, {500, 0x0000FFFFu}, {499, 0x0000FFFFu}, {1, 0xFF0000FFu}};
  for (const auto& moment : moments) {
    Advance(moment.advance);
    anim_.SetBackground(background, 0, 0);
    window_->Invalidate();
    Pump();
    EXPECT_EQ(Shown(), moment.shown) << "after " << moment.advance << " ms more";
  }
}

}  // namespace

}  // namespace gif_anim_test
