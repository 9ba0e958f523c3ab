// Reference lists in the headless player: the list shows the references of its scope in an
// edit field, typing there is forgotten on the next visit, and page renderings without
// windows draw the list too.
#include <gtest/gtest.h>

#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndReferenceList.h"
#include "platform/win/Controls.h"
#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::reference_list_window_test {
namespace {

using namespace titlewriter;

// Ids of the title's plates and objects. Both pages hang under the one chapter, so a list scoped
// to the title ("TITL") gathers the references of the images on both pages.
constexpr std::int32_t kTitle = 1, kChapter = 10, kFirstPage = 11, kSecondPage = 12;
constexpr std::int32_t kImage = 60, kOtherImage = 61, kList = 62;
// Page rectangle of the list. The tests compare its size with the edit field's and count dark
// pixels inside it on page pictures, so it must match the content rectangle written below.
constexpr platform::Rect kListRect{20, 100, 320, 250};

// Builds a title with two pages. The first page holds an image carrying a reference and the list,
// and the second holds another image with a reference whose third text is empty.
Bytes ReferenceTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Plate("TITL", TitleNode(kTitle, u"References"));
  w.Plate("CHAP", Node(kChapter, kTitle));
  w.Plate("PAGE", Node(kFirstPage, kChapter));
  w.Plate("PAGE", Node(kSecondPage, kChapter));
  // Adds one 20 by 20 image at 10,10 on the given page, carrying the given reference.
  const auto image = [&](std::int32_t id, std::int32_t page, ReferenceFields reference) {
    w.Content(kObjectImage, w.ContentBody(Base(id, page), {.x = 10, .y = 10, .width = 20, .height = 20},
                                          w.ImageOwn({.reference = reference})));
  };
  image(kImage, kFirstPage, {.id = 1, .kind = 1, .texts = {u"Smith", u"Trees", u"Forest Press", u"1999"}});
  image(kOtherImage, kSecondPage, {.id = 2, .kind = 1, .texts = {u"Jones", u"Rivers", u"", u"2004"}});
  w.Content(
      kObjectReferenceList,
      w.ContentBody(Base(kList, kFirstPage),
                    {.x = kListRect.left, .y = kListRect.top, .width = kListRect.Width(), .height = kListRect.Height()},
                    w.ReferenceListOwn("TITL")));
  return w.Build();
}

// Inside the field's border: only text is dark there.
constexpr platform::Rect Inside(platform::Rect r) { return {r.left + 4, r.top + 4, r.right - 4, r.bottom - 4}; }

// Dark pixels inside the rectangle of an RGBA picture.
int DarkPixels(const platform::RgbaImage& image, platform::Rect r) {
  // Reads the top byte of each RGBA pixel, the red channel in this layout, so dark text counts
  // while a light field does not.
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += (image.At(x, y) >> 24) < 0x60;
  return count;
}

// The same count for a CBmp, whose pixels keep red in bits 16 to 23 rather than in the top byte.
int DarkPixels(const CBmp& picture, platform::Rect r) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += ((picture.GetBitmap()->Pixel(x, y) >> 16) & 0xFF) < 0x60;
  return count;
}

class ReferenceListWindowTest : public ShellTest {
 protected:
  // Object windows are registered before Start so the first page gets its windows as it opens. A
  // failed start stops the test at once.
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    ASSERT_TRUE(Start(AddTitle("references.qzt", ReferenceTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CBaseObject* Object(std::int32_t id) { return app_->TitleData().FindObjectById(id); }
  // Finds the window the active page made for the list's model object. The test is marked failed
  // when there is none.
  CWndReferenceList& List() {
    auto* window = dynamic_cast<CWndReferenceList*>(Page().FindObjectWnd(Object(kList)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // Goes to the given page and pumps messages so the new page's windows exist before the test
  // reads them.
  void GoTo(std::int32_t id) {
    View().GoToPage(dynamic_cast<CPlate*>(Object(id)), false, false, true);
    Pump();
  }
};

TEST_F(ReferenceListWindowTest, TheListShowsTheReferencesOfItsScope) {
  ASSERT_NE(List().Edit(), nullptr);
  // Each reference becomes its first text, the quoted second text, then the remaining non-empty
  // texts, closed by a period and a blank line. The second reference's empty text leaves no empty
  // field between commas.
  EXPECT_EQ(List().Edit()->GetText(), u"Smith, \"Trees\", Forest Press, 1999.\r\n\r\nJones, \"Rivers\", 2004.\r\n\r\n");
  // The edit fills the whole list window, starting at its origin.
  EXPECT_EQ(List().Edit()->WindowRect(), platform::Rect::FromSize(0, 0, kListRect.Width(), kListRect.Height()));
  // Inside trims the border, so more than 50 dark pixels there can only come from drawn text.
  EXPECT_GT(DarkPixels(testsupport::GrabWindow(Page()), Inside(kListRect)), 50) << "the text is drawn";
}

TEST_F(ReferenceListWindowTest, TypedTextIsForgottenOnTheNextVisit) {
  // Keeps the text the list built so the later visit can be compared against it.
  const std::u16string built = List().Edit()->GetText();
  List().Edit()->SetText(u"typed by the learner");
  // After leaving the page and coming back, the edit must hold the built text again, not the typed
  // one.
  GoTo(kSecondPage);
  GoTo(kFirstPage);
  EXPECT_EQ(List().Edit()->GetText(), built);
}

TEST_F(ReferenceListWindowTest, PageRenderingsDrawTheListWithAndWithoutItsWindow) {
  // The first pass renders with the live page window, and the second passes null so the list must
  // be drawn from the model alone.
  for (CWndPage* window : {&Page(), static_cast<CWndPage*>(nullptr)}) {
    CBmp picture;
    // 785 by 600 covers the list rectangle, which ends at 320,250.
    ASSERT_TRUE(picture.Create(785, 600));
    RenderPageToBitmap(*picture.GetDC(), window, *View().GetCurrentPage(), -1, -1, 0, 0, true);
    EXPECT_GT(DarkPixels(picture, Inside(kListRect)), 50) << (window ? "live window" : "from the model");
  }
}

}  // namespace
}  // namespace shelltest::reference_list_window_test
