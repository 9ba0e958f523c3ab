// Buttons in the headless player: a strip's frames follow hovering and pressing, a press
// dragged out and released does nothing, dragged back in it clicks; a still button navigates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndButton.h"
#include "player/ImageLibraryServices.h"
#include "player/PageMessages.h"
#include "player/WndPage.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::button_window_test {
namespace {

using ::testing::ElementsAre;
using namespace titlewriter;

constexpr std::int32_t kStrip = 60, kNext = 61, kAnimated = 62, kSpinner = 63, kStripImage = 300, kNextImage = 301,
                       kSpinImage = 302;
constexpr std::uint32_t kRed = 0xFF0000FFu, kBlue = 0x0000FFFFu, kGreen = 0x00FF00FFu;

Bytes ButtonTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Resources({{.id = kStripImage, .kind = 1, .name = u"strip", .path = u"strip.gif"},
               {.id = kNextImage, .kind = 2, .name = u"next", .path = u"next.bmp"},
               {.id = kSpinImage, .kind = 1, .name = u"spin", .path = u"spin.gif"}});
  PlateFields root = TitleNode(1, u"Buttons");
  root.background = 0x00FF00;
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(11, 10, u"First"));
  w.Plate("PAGE", Node(12, 10, u"Second"));
  w.Content(kObjectButton,
            w.ContentBody(Base(kStrip, 11), {.x = 50, .y = 50, .width = 40, .height = 20, .resource = kStripImage},
                          w.ButtonOwn({.strip = 1, .click = {.type = kActionDisplayMessage, .text = u"clicked"}})));
  w.Content(kObjectButton,
            w.ContentBody(Base(kNext, 11), {.x = 200, .y = 50, .width = 30, .height = 30, .resource = kNextImage},
                          w.ButtonOwn({.click = {.type = kActionGoTo, .target_kind = kGoToNextPage}})));
  w.Content(kObjectButton,
            w.ContentBody(Base(kAnimated, 11), {.x = 300, .y = 50, .width = 20, .height = 10, .resource = kNextImage},
                          w.ButtonOwn({.over = kSpinImage})));
  w.Content(kObjectButton,
            w.ContentBody(Base(kSpinner, 11), {.x = 400, .y = 50, .width = 20, .height = 10, .resource = kSpinImage},
                          w.ButtonOwn({})));
  return w.Build();
}

class ButtonWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    InstallImageLibraryServices();  // as the player's start-up does: GIFs of several frames are animations
    // Frame 1 red, frame 2 blue.
    WriteFile(folder_ + "/strip.gif", objwndtest::SolidFramesGif(40, 20, {0xFF0000, 0x0000FF}));
    WriteFile(folder_ + "/next.bmp", SolidBmp(30, 30, 0x0000FF));
    // Red then yellow, 100 ms each, forever.
    WriteFile(folder_ + "/spin.gif", objwndtest::SolidFramesGif(20, 10, {0xFF0000, 0xFFFF00}, 0, 10));
    // An ASSERT in SetUp stops the test before its body runs, so no test works on a title that did
    // not start.
    ASSERT_TRUE(Start(AddTitle("buttons.qzt", ButtonTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  // Finds the button's window on the active page through its model object; each test gets the
  // window the page built for that id.
  CWndButton& Button(std::int32_t id) {
    auto* window = dynamic_cast<CWndButton*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // Samples the middle of the button's own grab: for the 40 x 20 strip that is pixel (20, 10),
  // clear of any edge.
  std::uint32_t Centre(CWndButton& button) {
    const platform::RgbaImage picture = testsupport::GrabWindow(button);
    return picture.At(picture.width / 2, picture.height / 2);
  }
  // Texts of every message box raised so far, in order; the display-message click action shows up
  // here as u"clicked".
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(ButtonWindowTest, AStripOfTwoFramesShowsTheFirstWhileHoveringAndTheSecondWhilePressed) {
  CWndButton& button = Button(kStrip);
  // Before any input the strip shows frame 1, so the centre is red.
  EXPECT_EQ(Centre(button), kRed);
  testsupport::InjectMouseMove(button, {5, 5});
  Pump();
  EXPECT_TRUE(button.IsHovering());
  EXPECT_EQ(button.DrawnState(), 1);  // an over frame needs three frames
  EXPECT_EQ(Centre(button), kRed);
  // Pressing while hovering moves to state 2, the strip's second frame, blue.
  testsupport::InjectMouseDown(button, {5, 5});
  Pump();
  EXPECT_EQ(button.DrawnState(), 2);
  EXPECT_EQ(Centre(button), kBlue);
  // The page shows the button at its place, around it the page's green.
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  // (70, 60) lies inside the button's box 50..90 by 50..70; (45, 60) lies 5 pixels to its left, on
  // the page.
  EXPECT_EQ(page.At(70, 60), kBlue);
  EXPECT_EQ(page.At(45, 60), kGreen);
}

TEST_F(ButtonWindowTest, APressDraggedOutAndReleasedDoesNothing) {
  CWndButton& button = Button(kStrip);
  testsupport::InjectMouseMove(button, {5, 5});
  testsupport::InjectMouseDown(button, {5, 5});
  // (100, 100) is in button coordinates, far outside the 40 x 20 box: the press stays held but is
  // outside, and the picture falls back to red.
  testsupport::InjectMouseMove(button, {100, 100});
  Pump();
  EXPECT_EQ(button.GetPressState(), CWndButton::kPressedOutside);
  EXPECT_EQ(Centre(button), kRed);
  // Releasing outside ends the press with no action and clears hover as well.
  testsupport::InjectMouseUp(button, {100, 100});
  Pump();
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(button.GetPressState(), CWndButton::kIdle);
  EXPECT_FALSE(button.IsHovering());
}

TEST_F(ButtonWindowTest, APressDraggedBackInClicksOnce) {
  CWndButton& button = Button(kStrip);
  testsupport::InjectMouseMove(button, {5, 5});
  testsupport::InjectMouseDown(button, {5, 5});
  testsupport::InjectMouseMove(button, {100, 100});
  // Coming back in to (6, 6) turns the outside press into an inside press again, so the release
  // below runs the click exactly once.
  testsupport::InjectMouseMove(button, {6, 6});
  Pump();
  EXPECT_EQ(button.GetPressState(), CWndButton::kPressedInside);
  EXPECT_EQ(Centre(button), kBlue);
  testsupport::InjectMouseUp(button, {6, 6});
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"clicked"));
}

TEST_F(ButtonWindowTest, AStillButtonShowsItsPictureAndGoesToTheNextPage) {
  CWndButton& button = Button(kNext);
  EXPECT_EQ(Centre(button), kBlue);
  // (10, 10) is inside the 30 x 30 button; the click's go-to-next-page action is followed after
  // Pump.
  testsupport::InjectClick(button, {10, 10});
  Pump();
  ASSERT_NE(View().GetCurrentPage(), nullptr);
  // Page 12 follows page 11 in chapter 10, so it is the next page.
  EXPECT_EQ(View().GetCurrentPage()->GetId(), 12);
}

TEST_F(ButtonWindowTest, AnAnimatedOverImagePlaysWhileHoveringAndStopsOnLeaving) {
  CWndButton& button = Button(kAnimated);
  // With no hover, kAnimated shows its still normal picture (blue) and holds no animation.
  EXPECT_EQ(Centre(button), kBlue);
  EXPECT_EQ(button.CurrentAnimation(), nullptr);
  testsupport::InjectMouseMove(button, {5, 5});
  Pump();
  ASSERT_NE(button.CurrentAnimation(), nullptr);
  EXPECT_EQ(Centre(button), kRed);
  // spin.gif's frames last 100 ms each, so after 100 ms the second frame, yellow, is showing.
  Advance(100);
  Pump();
  EXPECT_EQ(Centre(button), 0xFFFF00FFu);
  // The animation is kept here so that the one that played is checked for stopping, whatever
  // CurrentAnimation returns after leaving.
  CGifAnim* animation = button.CurrentAnimation();
  testsupport::InjectMouseMove(button, {100, 100});
  Pump();
  EXPECT_FALSE(button.IsHovering());
  EXPECT_EQ(Centre(button), kBlue);
  EXPECT_FALSE(animation->IsPlaying());
}

TEST_F(ButtonWindowTest, AnAnimatedButtonResizedPlaysAtItsNewSize) {
  CWndButton& button = Button(kSpinner);
  ASSERT_NE(button.CurrentAnimation(), nullptr);
  // Rect takes left, top, right, bottom: this keeps the top-left corner and doubles the 20 x 10
  // size to 40 x 20.
  button.Move(platform::Rect{400, 50, 440, 70});
  Pump();
  EXPECT_EQ(button.CurrentAnimation()->Width(), 40);
  EXPECT_EQ(button.CurrentAnimation()->Height(), 20);
  Advance(100);
  Pump();
  const platform::RgbaImage picture = testsupport::GrabWindow(button);
  // Every one of the 800 pixels is red or yellow, whichever frame shows, so the animation covers
  // the whole new size with nothing left over.
  EXPECT_EQ(objwndtest::CountPixels(picture, {0, 0, 40, 20}, 0xFFFF00FFu) +
                objwndtest::CountPixels(picture, {0, 0, 40, 20}, kRed),
            40 * 20);
}

TEST_F(ButtonWindowTest, AButtonAtNaturalSizeTakesTheSizeOfItsChangedImage) {
  CWndButton& button = Button(kNext);
  EXPECT_EQ(Page().Send(kMsgRecheckMedia), 0);  // nothing changed yet
  const std::string file = folder_ + "/next.bmp";
  WriteFile(file, SolidBmp(40, 36, 0xFFFF00));
  // Moving the write time 10 s ahead makes the change show in the file's time even if the rewrite
  // falls in the same clock tick as the first write.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
  EXPECT_EQ(Page().Send(kMsgRecheckMedia), 1);
  Pump();
  // The top-left corner stays at (200, 50) and the size becomes the image's 40 x 36, giving right
  // 240 and bottom 86.
  EXPECT_EQ(button.WindowRect(), (platform::Rect{200, 50, 240, 86}));
  EXPECT_EQ(Centre(button), 0xFFFF00FFu);
  // A second recheck finds nothing new: the change was taken in once.
  EXPECT_EQ(Page().Send(kMsgRecheckMedia), 0);
}

}  // namespace
}  // namespace shelltest::button_window_test
