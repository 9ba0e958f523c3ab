// Object windows on a page of the tests' own: the zoom, the page behind and the question
// mechanics reach them through the page interface alone, as they do from the page window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "objwnd/WndEquation.h"
#include "objwnd/WndOther.h"
#include "objwnd/WndText.h"
#include "platform/win/WindowPicture.h"
#include "tests/player/TestObjectPage.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TitleWriter.h"

namespace object_windows_on_test_page_test {

namespace {

using namespace titlewriter;
using platform::Rect;

constexpr std::int32_t kPage = 3, kOther = 10, kEquation = 11, kText = 12;

// The bounding box of what is drawn inside the window's one-pixel frame: anything not white.
Rect DrawnInsideFrame(const platform::RgbaImage& image) {
  Rect box{image.width, image.height, 0, 0};
  for (int y = 1; y < image.height - 1; ++y)
    for (int x = 1; x < image.width - 1; ++x) {
      if (image.At(x, y) >> 8 == 0xFFFFFF) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  return box;
}

class ObjectWindowsOnTestPageTest : public testsupport::HeadlessTest {
 protected:
  // Page 3 holds a 200 x 160 embedded applet, an equation without a picture and a text.
  void SetUp() override {
    HeadlessTest::SetUp();
    TitleWriter w;
    w.Plate("TITL", TitleNode(100));
    w.Plate("PAGE", Node(kPage, 100));
    w.Content(kObjectOther, w.ContentBody(Base(kOther, kPage), {.x = 10, .y = 10, .width = 200, .height = 160},
                                          w.OtherOwn({.first = u"<applet code=\"Clock.class\">"})));
    w.Content(kObjectEquation,
              w.ContentBody(Base(kEquation, kPage), {.x = 300, .y = 20, .width = 40, .height = 30}, w.EquationOwn(0)));
    w.Content(kObjectText, w.ContentBody(Base(kText, kPage), {.x = 20, .y = 300, .width = 100, .height = 40},
                                         w.TextOwn({.text = "drag me"})));
    const Bytes bytes = w.Build();
    ASSERT_TRUE(title_.ReadTitleData(u"", &bytes));
  }
  void TearDown() override {
    page_.reset();
    HeadlessTest::TearDown();
  }

  testsupport::TestObjectPage& MakePage(int zoom) {
    page_.reset();
    page_ = std::make_unique<testsupport::TestObjectPage>(dynamic_cast<CPlate*>(title_.FindObjectById(kPage)), zoom);
    return *page_;
  }
  CCWObject& Model(std::int32_t id) { return *dynamic_cast<CCWObject*>(title_.FindObjectById(id)); }

  CTitleData title_;
  std::unique_ptr<testsupport::TestObjectPage> page_;
};

// The placeholder picture, 40 x 32 at 100 percent, is drawn at the page's zoom in the middle
// of the 200 x 160 object.
TEST_F(ObjectWindowsOnTestPageTest, WindowsDrawAtThePagesZoom) {
  for (const int zoom : {100, 150, 200}) {
    SCOPED_TRACE(zoom);
    CWndOther& window = MakePage(zoom).AddWindow<CWndOther>(Model(kOther));
    window.platform::Window::Show(true);
    Pump();
    const int width = 40 * zoom / 100, height = 32 * zoom / 100;
    EXPECT_EQ(DrawnInsideFrame(testsupport::GrabWindow(window)),
              Rect::FromSize(1 + (198 - width) / 2, 1 + (158 - height) / 2, width, height));
  }
}

// An equation with nothing to show shows the composed page behind it.
TEST_F(ObjectWindowsOnTestPageTest, AnEmptyEquationShowsThePageBehindIt) {
  testsupport::TestObjectPage& page = MakePage(100);
  page.GetPageBuffer().GetDC()->FillRect(Rect{300, 20, 340, 35}, 0x0000FF);  // the upper half red
  CWndEquation& window = page.AddWindow<CWndEquation>(Model(kEquation));
  window.platform::Window::Show(true);
  Pump();
  const platform::RgbaImage shown = testsupport::GrabWindow(window);
  EXPECT_EQ(shown.At(0, 0) >> 8, 0xFF0000u);
  EXPECT_EQ(shown.At(39, 14) >> 8, 0xFF0000u);
  EXPECT_EQ(shown.At(0, 15) >> 8, 0xFFFFFFu);
  EXPECT_EQ(shown.At(39, 29) >> 8, 0xFFFFFFu);
}

// A restored drag-and-drop answer pairs the item with a drop point: the item's window is
// centred there when it is made.
TEST_F(ObjectWindowsOnTestPageTest, AnItemPairedWithADropPointIsCentredOnIt) {
  testsupport::TestObjectPage& page = MakePage(100);
  page.drop_points[kText] = {500, 200};
  CWndText& window = page.AddWindow<CWndText>(Model(kText));
  EXPECT_EQ(window.WindowRect(), Rect::FromSize(450, 180, 100, 40));
}

}  // namespace

}  // namespace object_windows_on_test_page_test
