// Text blocks in the headless player: the text shows on the page and in page renderings, links
// run their items once per click, and Change Contents shows a variable in the text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ObjText.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndText.h"
#include "objwnd/WndTextScrollBar.h"
#include "platform/richtext/RichTextView.h"
#include "platform/win/Bitmap.h"
#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::text_window_test {
namespace {

using ::testing::ElementsAre;
using namespace titlewriter;

// Ids of the text objects TextTitle places and of the variable Change Contents shows; 62 and 64
// are written as literals below.
constexpr std::int32_t kLinks = 60, kShown = 61, kFlowing = 63, kBevelled = 65, kFramed = 66, kLong = 67,
                       kVariable = 500;

// Eighty copies of "word " (400 characters): enough to wrap many times in a 300-wide box and to
// overrun the 80-high box of kLong.
std::string FlowingText() {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "word ";
  return text;
}

// A page with a text of two links (one naming no item) on a white fill, and a text that shows
// a variable when clicked.
Bytes TextTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 200});
  // The initial value "changed" is what the Change Contents tests read back from the text.
  w.Variables({{.id = kVariable, .name = u"greeting", .initial = u"changed"}});
  PlateFields root = TitleNode(1, u"Texts");
  // A green page, so the tests can tell the page from the white fill of each text.
  root.background = 0x00FF00;
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(11, 10));
  // Two hyperlink fields: "##Action 5" matches the link item with link_id 5 below, "##Action 9"
  // matches none. Colour-table entry 1 is blue, and \cf1 gives the text the blue that the pixel
  // counts look for.
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}\\f0\\fs40\\cf1 "
      "{\\field{\\*\\fldinst HYPERLINK \"##Action 5\"}{\\fldrslt Run}} and "
      "{\\field{\\*\\fldinst HYPERLINK \"##Action 9\"}{\\fldrslt nothing}}\\par}";
  // The 2-pixel border is why the tests count blue inside {2, 2, 398, 98} and why LinkPoint adds
  // an inset of 2.
  w.Content(kObjectText,
            w.ContentBody(Base(kLinks, 11), {.x = 20, .y = 20, .width = 400, .height = 100},
                          w.TextOwn({.text = rtf,
                                     .fill = 0xFFFFFF,
                                     .links = {{.type = kActionDisplayMessage, .text = u"clicked", .link_id = 5}},
                                     .border_color = 0x000000,
                                     .border_width = 2})));
  w.Content(kObjectText, w.ContentBody(Base(kShown, 11), {.x = 20, .y = 200, .width = 300, .height = 60},
                                       w.TextOwn({.text = "start", .fill = 0xFFFFFF})));
  // A click on kShown runs this action, which puts the variable's value into kShown itself.
  w.Action({.base = Base(62, kShown),
            .trigger = kTriggerClick,
            .main = {.type = kActionChangeContents, .target = kShown, .variable = kVariable}});
  // A grey (128) border 3 wide with text flag 2: the bevel test expects its lines on the left and
  // top at 128 + 90, + 60, + 30 = 218, 188, 158 and on the right and bottom at 128 - 90 and 128 -
  // 30 = 38 and 98.
  w.Content(
      kObjectText,
      w.ContentBody(
          Base(kBevelled, 11), {.x = 20, .y = 300, .width = 200, .height = 60},
          w.TextOwn({.text = "", .fill = 0xFFFFFF, .border_color = 0x808080, .text_flags = 2, .border_width = 3})));
  // The border colour is read as 0x00BBGGRR, so 0x0000FF gives red (0xFF0000FF in the grabbed
  // picture), inside a black outline of one pixel.
  w.Content(kObjectText, w.ContentBody(Base(kFramed, 11), {.x = 20, .y = 400, .width = 200, .height = 60},
                                       w.TextOwn({.text = "",
                                                  .fill = 0xFFFFFF,
                                                  .border_color = 0x0000FF,
                                                  .border_width = 3,
                                                  .outline_color = 0x000000,
                                                  .outline = 1})));
  // A text flowing around the image laid over its top-left corner.
  w.Content(kObjectText,
            w.ContentBody(Base(kFlowing, 11), {.x = 450, .y = 20, .width = 300, .height = 200},
                          w.TextOwn({.text = FlowingText(), .fill = 0xFFFFFF, .text_flags = kTextWrapsAroundObjects})));
  // The image shares kFlowing's top-left corner and is 120 x 80, the bounds the flowing test
  // checks the first and last lines against.
  w.Content(kObjectImage, w.ContentBody(Base(64, 11), {.x = 450, .y = 20, .width = 120, .height = 80}, w.ImageOwn({})));
  // A text longer than its box, which the learner scrolls.
  w.Content(kObjectText, w.ContentBody(Base(kLong, 11), {.x = 450, .y = 300, .width = 200, .height = 80},
                                       w.TextOwn({.text = FlowingText(), .fill = 0xFFFFFF})));
  return w.Build();
}

class TextWindowTest : public ShellTest {
 protected:
  // Every test starts TextTitle; some then start another title, and Page and Text always look at
  // the active page.
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    ASSERT_TRUE(Start(AddTitle("texts.qzt", TextTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CWndText& Text(std::int32_t id) {
    auto* window = dynamic_cast<CWndText*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // The texts of the message boxes shown so far, in order, so the tests can count how often a
  // Display Message ran.
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes) texts.push_back(box.text);
    return texts;
  }
  // The middle of the link showing `text`, in the text window's coordinates.
  platform::Point LinkPoint(CWndText& window, std::u16string_view text) {
    // Link rectangles are in the view's coordinates; 2 is the border width of kLinks, the only
    // text this is used on.
    const int inset = 2;
    for (const auto& area : window.GetView()->Links()) {
      // A link can span several rectangles; the middle of the first one is clicked.
      if (area.link.text == text && !area.rects.empty()) {
        const auto& r = area.rects.front();
        return {inset + (r.left + r.right) / 2, inset + (r.top + r.bottom) / 2};
      }
    }
    // With no such link the test fails and the click goes to (0, 0).
    ADD_FAILURE() << "no such link";
    return {};
  }
  // Pixels of the picture inside the rectangle that are neither `a` nor `b` (0xRRGGBBAA).
  static int OtherPixels(const platform::RgbaImage& image, platform::Rect r, std::uint32_t a, std::uint32_t b) {
    // Counts over [left, right) x [top, bottom); passing the same colour as a and b counts every
    // pixel not of that colour.
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (image.At(x, y) != a && image.At(x, y) != b) ++count;
    return count;
  }
  static int PixelsOf(const platform::RgbaImage& image, platform::Rect r, std::uint32_t colour) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) count += image.At(x, y) == colour;
    return count;
  }
};

// Window checks at (0, 0) and (200, 90), then the same text on the page, offset by the block's
// position (20, 20) plus the border of 2.
TEST_F(TextWindowTest, TheTextShowsInTheWindowAndOnThePage) {
  const platform::RgbaImage window = testsupport::GrabWindow(Text(kLinks));
  ASSERT_EQ(window.width, 400);
  // Black border, white fill, blue text.
  EXPECT_EQ(window.At(0, 0), 0x000000FFu);
  EXPECT_EQ(window.At(200, 90), 0xFFFFFFFFu);
  EXPECT_GT(PixelsOf(window, {2, 2, 398, 98}, 0x0000FFFFu), 20);

  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  EXPECT_GT(PixelsOf(page, {22, 22, 418, 118}, 0x0000FFFFu), 20);
  // Nothing of the text's fill spills onto the green page around it.
  EXPECT_EQ(page.At(10, 10), 0x00FF00FFu);
  EXPECT_EQ(page.At(425, 60), 0x00FF00FFu);
}

// No window is passed, so the text is drawn from its model; page (200, 110) is window (180, 90),
// inside the white fill.
TEST_F(TextWindowTest, APageRenderingDrawsTheTextWithoutItsWindow) {
  CBmp picture;
  ASSERT_TRUE(picture.Create(785, 600));
  RenderPageToBitmap(*picture.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
  const platform::Bitmap& bits = *picture.GetBitmap();
  int blue = 0;
  for (int y = 22; y < 118; ++y)
    for (int x = 22; x < 418; ++x) blue += (bits.Pixel(x, y) & 0xFFFFFF) == 0x0000FF;
  EXPECT_GT(blue, 20);
  EXPECT_EQ(bits.Pixel(10, 10) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(bits.Pixel(200, 110) & 0xFFFFFF, 0xFFFFFFu);
}

// Row y after scrolling must equal row y + 24 before; a margin of 4 keeps the comparison off the
// window's edges, and the ink count shows that text, not a blank fill, was compared.
TEST_F(TextWindowTest, AScrolledTextMovesUpByTheScrolledDistance) {
  CWndText& text = Text(kLong);
  const platform::RgbaImage before = testsupport::GrabWindow(text);
  constexpr int kScroll = 24;
  text.GetView()->SetScrollY(kScroll);
  // Fails if the view clamps the scroll, which it would if the text fitted its box.
  ASSERT_EQ(text.GetView()->ScrollY(), kScroll) << "the text is longer than its window";
  text.Invalidate();
  const platform::RgbaImage after = testsupport::GrabWindow(text);
  int differing = 0, inked = 0;
  for (int y = 4; y + kScroll < before.height - 4; ++y) {
    for (int x = 4; x < before.width - 4; ++x) {
      differing += after.At(x, y) != before.At(x, y + kScroll);
      inked += after.At(x, y) != 0xFFFFFFFFu;
    }
  }
  EXPECT_GT(inked, 50);
  EXPECT_EQ(differing, 0);
}

// Each of two clicks on the same point adds exactly one message.
TEST_F(TextWindowTest, ALinkRunsItsItemOncePerClick) {
  CWndText& text = Text(kLinks);
  const platform::Point run = LinkPoint(text, u"Run");
  testsupport::InjectClick(text, run);
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"clicked"));
  testsupport::InjectClick(text, run);
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"clicked", u"clicked"));
}

// The "nothing" link carries "##Action 9", for which no link item exists.
TEST_F(TextWindowTest, ALinkNamingNoItemRunsNothing) {
  CWndText& text = Text(kLinks);
  testsupport::InjectClick(text, LinkPoint(text, u"nothing"));
  Pump();
  EXPECT_TRUE(Messages().empty());
}

// GetText returns the count of characters copied, without the terminator: 5 for "start", 7 for
// "changed".
TEST_F(TextWindowTest, ChangeContentsShowsTheVariableInTheText) {
  CWndText& text = Text(kShown);
  char16_t buffer[32];
  ASSERT_EQ(text.GetText(buffer, 32), 5);
  EXPECT_EQ(std::u16string(buffer), u"start");
  const platform::RgbaImage before = testsupport::GrabWindow(text);

  // The click at (5, 5) lies inside kShown and runs action 62.
  testsupport::InjectClick(text, {5, 5});
  Pump();
  ASSERT_EQ(text.GetText(buffer, 32), 7);
  EXPECT_EQ(std::u16string(buffer), u"changed");
  const platform::RgbaImage after = testsupport::GrabWindow(text);
  EXPECT_NE(before.pixels, after.pixels);
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  // Something other than white fill or green page now lies in the text's box on the page.
  EXPECT_GT(OtherPixels(page, {20, 200, 320, 260}, 0xFFFFFFFFu, 0x00FF00FFu), 0);
}

// 0xRRGGBBAA of a grey level.
constexpr std::uint32_t Grey(std::uint32_t level) { return level << 24 | level << 16 | level << 8 | 0xFF; }

// On the bevel, the bottom-left corner takes the lit colour of the left edge and the top-right
// corner that of the top edge. On the frame, x 0 is the outline, x 1 to 3 the border, and x 4 the
// fill.
TEST_F(TextWindowTest, BordersAndOutlinesFrameTheText) {
  struct Case {
    std::int32_t text;
    int x, y;
    std::uint32_t colour;
    const char* why;
  };
  const Case cases[] = {
      {kBevelled, 0, 30, Grey(218), "bevel, left edge: outermost line lightened by 90"},
      {kBevelled, 1, 30, Grey(188), "lightened by 60"},
      {kBevelled, 2, 30, Grey(158), "innermost lightened by 30"},
      {kBevelled, 100, 0, Grey(218), "top edge as the left"},
      {kBevelled, 199, 30, Grey(38), "right edge: outermost line darkened by 90"},
      {kBevelled, 197, 30, Grey(98), "innermost darkened by 30"},
      {kBevelled, 100, 59, Grey(38), "bottom edge as the right"},
      {kBevelled, 100, 30, Grey(255), "the fill inside"},
      {kBevelled, 0, 59, Grey(218), "the bottom-left corner ends the left edge"},
      {kBevelled, 199, 0, Grey(218), "the top-right corner ends the top edge"},
      {kBevelled, 2, 57, Grey(158), "and so for the inner lines"},
      {kFramed, 0, 30, 0x000000FF, "the outline, one pixel"},
      {kFramed, 1, 30, 0xFF0000FF, "then the flat border"},
      {kFramed, 3, 30, 0xFF0000FF, "three pixels wide"},
      {kFramed, 4, 30, 0xFFFFFFFF, "then the fill"},
      {kFramed, 198, 58, 0xFF0000FF, "the border's bottom-right corner"},
  };
  for (const Case& c : cases) {
    const platform::RgbaImage picture = testsupport::GrabWindow(Text(c.text));
    EXPECT_EQ(picture.At(c.x, c.y), c.colour) << c.why;
  }
}

// The first line starts right of the image (x ≥ 120) and above its bottom (y < 80); the last line
// lies below it and starts left of 120, back at the full width.
TEST_F(TextWindowTest, TextFlowsAroundAnObjectAboveIt) {
  const std::vector<platform::richtext::LineInfo> lines = Text(kFlowing).GetView()->Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_GE(lines.front().rect.left, 120);
  EXPECT_LT(lines.front().rect.top, 80);
  EXPECT_GE(lines.back().rect.top, 80);
  EXPECT_LT(lines.back().rect.left, 120);
}

// A size of 0 writes nothing; a size of 3 copies 2 characters plus the terminator, returns 2 and
// leaves buffer[3] untouched.
TEST_F(TextWindowTest, TextReadsStayInsideTheBuffer) {
  CWndText& text = Text(kShown);
  char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(text.GetText(buffer, 0), 0);
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_EQ(text.GetText(buffer, 3), 2);
  EXPECT_EQ(std::u16string(buffer), u"st");
  EXPECT_EQ(buffer[3], u'x');
  EXPECT_EQ(text.GetTextLength(), 5);
}

// A text that waits for a variable (a text-kind bit set) and one whose stored text only looks
// like rich text after a blank; the page's font is red. Clicking the first shows the variable,
// double-clicking it or pointing at it would show a message.
Bytes KindsTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 200});
  w.Variables({{.id = kVariable, .name = u"greeting", .initial = u"changed"}});
  PlateFields root = TitleNode(1, u"Kinds");
  root.background = 0xFFFFFF;
  // As 0x00BBGGRR this is red, which the kinds test counts as 0xFF0000FF.
  root.text_color = 0x0000FF;
  root.font = FontFields{.height = -20};
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(11, 1));
  w.Content(kObjectText, w.ContentBody(Base(70, 11), {.x = 20, .y = 20, .width = 300, .height = 60},
                                       w.TextOwn({.text = "placeholder", .fill = 0xFFFFFF, .text_flags = 0x10})));
  w.Action({.base = Base(71, 70),
            .trigger = kTriggerClick,
            .main = {.type = kActionChangeContents, .target = 70, .variable = kVariable}});
  // One Display Message action per pointer trigger, each with its own id derived from the trigger;
  // the test expects none of them to run.
  for (std::int32_t trigger : {kTriggerDoubleClick, kTriggerMouseEnter, kTriggerMouseExit}) {
    w.Action({.base = Base(72 + trigger, 70),
              .trigger = trigger,
              .main = {.type = kActionDisplayMessage, .text = u"trigger"}});
  }
  w.Content(kObjectText, w.ContentBody(Base(80, 11), {.x = 20, .y = 120, .width = 300, .height = 60},
                                       w.TextOwn({.text = " {\\rtf1 x}", .fill = 0xFFFFFF})));
  return w.Build();
}

// A text waiting for a variable shows nothing of its stored text, then the value in the text's
// format; a double click or the pointer passing over it runs nothing of its own.
TEST_F(TextWindowTest, ATextWaitingForAVariableShowsOnlyTheValue) {
  // Starts the kinds title over the fixture's, so Text(70) is looked up on its page.
  ASSERT_TRUE(Start(AddTitle("kinds.qzt", KindsTitle())));
  CWndText& text = Text(70);
  EXPECT_EQ(text.GetTextLength(), 0);
  // The same colour as a and b counts every non-white pixel: none means nothing of "placeholder"
  // is drawn.
  EXPECT_EQ(OtherPixels(testsupport::GrabWindow(text), {0, 0, 300, 60}, 0xFFFFFFFFu, 0xFFFFFFFFu), 0);

  // Pointer enter, double click and exit: the double click's click runs Change Contents, while the
  // message actions stay silent.
  testsupport::InjectMouseMove(text, {5, 5});
  testsupport::InjectDoubleClick(text, {5, 5});
  testsupport::InjectMouseMove(Page(), {500, 500});
  Pump();
  char16_t buffer[32];
  ASSERT_EQ(text.GetText(buffer, 32), 7);
  EXPECT_EQ(std::u16string(buffer), u"changed");
  // Red pixels show that the value is drawn in the page's font colour.
  EXPECT_GT(PixelsOf(testsupport::GrabWindow(text), {0, 0, 300, 60}, 0xFF0000FFu), 20);
  EXPECT_TRUE(Messages().empty());

  // Only text that begins with the marker is read as rich text.
  ASSERT_EQ(Text(80).GetText(buffer, 32), 10);
  EXPECT_EQ(std::u16string(buffer), u" {\\rtf1 x}");
}

// A text of twenty lines that scrolls in a box of 200 x 80, whose click shows a message.
Bytes ScrollingTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 200});
  PlateFields root = TitleNode(1, u"Scrolling");
  root.background = 0x00FF00;
  w.Plate("TITL", root);
  w.Plate("PAGE", Node(11, 1));
  std::string lines;
  // Twenty lines ending in CR LF, far taller than the 80-high box.
  for (int i = 1; i <= 20; ++i) lines += "Line " + std::to_string(i) + "\r\n";
  w.Content(kObjectText, w.ContentBody(Base(90, 11), {.x = 20, .y = 20, .width = 200, .height = 80},
                                       w.TextOwn({.text = lines, .fill = 0xFFFFFF, .text_flags = kTextScrolls})));
  w.Action({.base = Base(91, 90), .trigger = kTriggerClick, .main = {.type = kActionDisplayMessage, .text = u"hi"}});
  return w.Build();
}

// The scroll bar of a text that scrolls: the arrows move a line, the track a box's height, the
// thumb as far as it is dragged; the text wraps before the bar, and the bar is no click on the text.
TEST_F(TextWindowTest, AScrollingTextHasABarThatScrollsIt) {
  ASSERT_TRUE(Start(AddTitle("scrolling.qzt", ScrollingTitle())));
  CWndText& text = Text(90);
  // The scroll bar takes 17 pixels from the view's width, so it covers x 183 to 200, and x 191
  // hits it.
  ASSERT_EQ(text.GetView()->Width(), 200 - 17);
  // The largest scroll position: the content height less the box height of 80.
  const int bottom = text.GetView()->ContentHeight() - 80;
  ASSERT_GT(bottom, 80);
  const auto press = [&](platform::Point at) {
    testsupport::InjectClick(text, at);
    Pump();
    return text.GetView()->ScrollY();
  };
  // Worked moves: the down arrow gives 16 (one line), the track below the thumb adds 80 (one box)
  // to give 96, and the up arrow takes away 16 to give 80.
  EXPECT_EQ(press({191, 75}), 16) << "down arrow";
  EXPECT_EQ(press({191, 55}), 16 + 80) << "track below the thumb";
  EXPECT_EQ(press({191, 4}), 80) << "up arrow";
  // A bar of the same geometry and position tells where the thumb lies now; dragging from just
  // inside its top to y 79 reaches the end.
  const platform::Rect thumb =
      CTextScrollBar({183, 0, 200, 80}, text.GetView()->ContentHeight(), 80, text.GetView()->ScrollY()).Thumb();
  ASSERT_FALSE(thumb.IsEmpty());
  testsupport::InjectMouseDown(text, {191, thumb.top + 1});
  testsupport::InjectMouseMove(text, {191, 79}, platform::MK_LBUTTON);
  testsupport::InjectMouseUp(text, {191, 79});
  Pump();
  EXPECT_EQ(text.GetView()->ScrollY(), bottom) << "thumb dragged to the end";
  // No click on the bar ran the text's click action; the click at (50, 40) lands on the text and
  // does.
  EXPECT_TRUE(Messages().empty());
  press({50, 40});
  EXPECT_EQ(Messages().size(), 1u) << "the text itself still takes clicks";

  // Page pictures show the bar too, at the top of the text.
  CBmp picture;
  ASSERT_TRUE(picture.Create(300, 120));
  RenderPageToBitmap(*picture.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
  // Page (211, 28) is window (191, 8), in the up arrow; (170, 60) is window (150, 40), in the
  // white fill.
  EXPECT_EQ(picture.GetBitmap()->Pixel(20 + 191, 20 + 8) & 0xFFFFFF, 0x606060u) << "up arrow's tip";
  EXPECT_EQ(picture.GetBitmap()->Pixel(20 + 150, 20 + 40) & 0xFFFFFF, 0xFFFFFFu);
}

// The page's default font carries its character set: a plain text under a symbol-set font
// looks the same in its window and in a page rendering (printing, transitions, pageshot).
class TextFormatTest : public ShellTest {
 protected:
  // Starts no title; each test builds its own.
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
  }
};

TEST_F(TextFormatTest, ThePageFontsCharacterSetHoldsOnAndOffScreen) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 200});
  PlateFields root = TitleNode(1, u"Charset");
  root.background = 0xFFFFFF;
  root.font = FontFields{.height = -24, .char_set = 2, .face = u"Arial"};
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(11, 10));
  w.Content(kObjectText, w.ContentBody(Base(kShown, 11), {.x = 20, .y = 20, .width = 300, .height = 60},
                                       w.TextOwn({.text = "Wide awake", .fill = 0xFFFFFF})));
  ASSERT_TRUE(Start(AddTitle("charset.qzt", w.Build())));
  CWndPage& page = *View().GetActivePageWnd();
  auto* text = dynamic_cast<CWndText*>(page.FindObjectWnd(app_->TitleData().FindObjectById(kShown)));
  ASSERT_NE(text, nullptr);
  const platform::RgbaImage window = testsupport::GrabWindow(*text);
  ASSERT_EQ(window.width, 300);
  CBmp picture;
  ASSERT_TRUE(picture.Create(785, 600));
  RenderPageToBitmap(*picture.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
  int differing = 0, inked = 0;
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 300; ++x) {
      // Converts the rendered COLORREF to 0xRRGGBB so that it compares with the window pixel
      // shifted right by 8, which drops its alpha.
      const platform::COLORREF c = picture.GetBitmap()->PixelColor(20 + x, 20 + y);
      const std::uint32_t rendered = std::uint32_t(platform::GetRValue(c)) << 16 |
                                     std::uint32_t(platform::GetGValue(c)) << 8 | platform::GetBValue(c);
      differing += (window.At(x, y) >> 8) != rendered;
      inked += rendered != 0xFFFFFF;
    }
  }
  // Enough ink shows the text was drawn, and no differing pixel means both drawings used the same
  // font.
  EXPECT_GT(inked, 50);
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace shelltest::text_window_test
