// Buttons whose pictures do not load: a normal image or strip file that is damaged, or gone
// since the title opened, leaves no button on the page (the loader says why, nothing more); a
// down picture that does not load only leaves that state empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/Plate.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndButton.h"
#include "player/ImageLibraryServices.h"
#include "player/WndPage.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::button_creation_test {
namespace {

using namespace titlewriter;

constexpr std::int32_t kGoneNormal = 60, kDamagedNormal = 61, kDamagedStrip = 62, kGoneDown = 63, kGood = 64;
constexpr std::int32_t kGoodImage = 300, kGoneBmp = 301, kDamagedBmp = 302, kDamagedGif = 303;
constexpr std::uint32_t kBlue = 0x0000FFFFu, kGreen = 0x00FF00FFu;

struct Placed {
  std::int32_t id;
  int x;
  std::int32_t image;
  std::int32_t down;
  std::int32_t strip;
};

// Every button 30 x 30 at y = 50, each clicking to a message.
constexpr Placed kButtons[] = {
    {kGoneNormal, 20, kGoneBmp, -1, 0},       {kDamagedNormal, 80, kDamagedBmp, -1, 0},
    {kDamagedStrip, 140, kDamagedGif, -1, 1}, {kGoneDown, 200, kGoodImage, kGoneBmp, 0},
    {kGood, 260, kGoodImage, -1, 0},
};

Bytes BrokenButtonsTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Resources({{.id = kGoodImage, .kind = 2, .name = u"good", .path = u"good.bmp"},
               {.id = kGoneBmp, .kind = 2, .name = u"gone", .path = u"gone.bmp"},
               {.id = kDamagedBmp, .kind = 2, .name = u"damaged", .path = u"damaged.bmp"},
               {.id = kDamagedGif, .kind = 1, .name = u"strip", .path = u"strip.gif"}});
  PlateFields root = TitleNode(1, u"Broken buttons");
  root.background = 0x00FF00;
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(11, 10, u"First"));
  w.Plate("PAGE", Node(12, 10, u"Buttons"));
  for (const Placed& b : kButtons) {
    w.Content(kObjectButton,
              w.ContentBody(Base(b.id, 12), {.x = b.x, .y = 50, .width = 30, .height = 30, .resource = b.image},
                            w.ButtonOwn({.strip = b.strip,
                                         .click = {.type = kActionDisplayMessage, .text = u"clicked"},
                                         .down = b.down})));
  }
  return w.Build();
}

class ButtonCreationTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    InstallImageLibraryServices();
    WriteFile(folder_ + "/good.bmp", SolidBmp(30, 30, 0x0000FF));
    WriteFile(folder_ + "/gone.bmp", SolidBmp(30, 30, 0xFF0000));
    WriteFile(folder_ + "/strip.gif", Bytes{'G', 'I', 'F', '8', '9', 'a', 30, 0, 90, 0, 0x80, 0, 0});
    WriteFile(folder_ + "/damaged.bmp", Bytes{'B', 'M', 0x10, 0, 0, 0, 'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
    ASSERT_TRUE(Start(AddTitle("broken.qzt", BrokenButtonsTitle())));
    // Files that go while the title is open are still named by its resources.
    std::filesystem::remove(folder_ + "/gone.bmp");
    View().GoToPage(dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(12)), true, true, true);
    Pump();
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CWndButton* Button(std::int32_t id) {
    return dynamic_cast<CWndButton*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(id)));
  }
};

TEST_F(ButtonCreationTest, AButtonWhosePictureFileDoesNotLoadIsLeftOffThePage) {
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  for (const Placed& b : kButtons) {
    SCOPED_TRACE(b.id);
    const bool kept = b.id == kGoneDown || b.id == kGood;
    EXPECT_EQ(Button(b.id) != nullptr, kept);
    EXPECT_EQ(page.At(b.x + 15, 65), kept ? kBlue : kGreen);
  }
  // Each picture that did not load says so once; the window itself raises nothing more.
  for (const auto& box : ui_.message_boxes) EXPECT_NE(box.text, u"Could not create window!");
  EXPECT_FALSE(ui_.message_boxes.empty());
}

TEST_F(ButtonCreationTest, AButtonWithoutItsDownPictureStillClicksAndShowsItsNormalPicture) {
  CWndButton* button = Button(kGoneDown);
  ASSERT_NE(button, nullptr);
  ui_.message_boxes.clear();
  testsupport::InjectMouseMove(*button, {5, 5});
  testsupport::InjectMouseDown(*button, {5, 5});
  Pump();
  const platform::RgbaImage pressed = testsupport::GrabWindow(*button);
  EXPECT_EQ(pressed.At(15, 15), kBlue);
  testsupport::InjectMouseUp(*button, {5, 5});
  Pump();
  ASSERT_EQ(ui_.message_boxes.size(), 1u);
  EXPECT_EQ(ui_.message_boxes[0].text, u"clicked");
}

}  // namespace
}  // namespace shelltest::button_creation_test
