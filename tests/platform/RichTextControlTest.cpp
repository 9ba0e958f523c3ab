// The read-only rich-text control: it shows RTF and Windows-1252 text from the top, scrolls
// within the document, and prints itself as it paints.
#include <gtest/gtest.h>

#include <string>

#include "platform/richtext/RichTextControl.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "tests/platform/RecordingWindow.h"
#include "tests/support/HeadlessApp.h"

namespace rich_text_control_test {

namespace {

using platform::Rect;
using platform::richtext::RichTextControl;

// Each line is its own paragraph ending with \par. \fs24 sets 12-point text, since RTF counts font
// size in half-points.
std::string LongRtf(int lines) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 ";
  for (int i = 0; i < lines; ++i) rtf += "Line " + std::to_string(i) + "\\par ";
  return rtf + "}";
}

class RichTextControlTest : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The frame is top-level because its parent is null. The control sits at (10,10) inside it,
    // 200 by 100 pixels.
    ASSERT_TRUE(frame_.CreateChild(nullptr, Rect::FromSize(100, 50, 400, 300)));
    ASSERT_TRUE(control_.Create(frame_, Rect::FromSize(10, 10, 200, 100), 100, true));
    Pump();
  }

  // Dark pixels of the control's printed picture inside `area`.
  int DarkPixels(Rect area) {
    platform::Bitmap bitmap(200, 100);
    platform::DeviceContext dc(bitmap);
    dc.FillRect(Rect::FromSize(0, 0, 200, 100), 0x00FF00);
    control_.Print(dc, 0, 0);
    int dark = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) dark += ((bitmap.Pixel(x, y) >> 16) & 0xFF) < 0x60;
    return dark;
  }

  std::vector<std::string> log_;
  testsupport::RecordingWindow frame_{&log_, "frame"};
  RichTextControl control_;
};

TEST_F(RichTextControlTest, ShowsRtfAndAnsiTextFromTheTop) {
  control_.SetBuffer("{\\rtf1\\ansi Caf\\'e9 \\u8364? \\b bold\\b0}");
  EXPECT_EQ(control_.View().Text(), u"Café € bold");
  // Text that is not RTF is read as Windows-1252 bytes, so 0xEF becomes ï and 0x80 becomes €.
  control_.SetBuffer("Na\xEFve \x80");
  EXPECT_EQ(control_.View().Text(), u"Naïve €");
  EXPECT_EQ(control_.ScrollY(), 0);
}

TEST_F(RichTextControlTest, ScrollsWithinTheDocumentOnly) {
  control_.SetBuffer(LongRtf(3));
  EXPECT_EQ(control_.ScrollRange(), 0) << "a short text fits";
  control_.SetBuffer(LongRtf(40));
  ASSERT_GT(control_.ScrollRange(), 100);
  control_.SetScrollY(50);
  EXPECT_EQ(control_.ScrollY(), 50);
  // SetScrollY clamps to the range 0 to ScrollRange(), at both ends.
  control_.SetScrollY(1 << 20);
  EXPECT_EQ(control_.ScrollY(), control_.ScrollRange());
  control_.SetScrollY(-5);
  EXPECT_EQ(control_.ScrollY(), 0);
  control_.SetBuffer(LongRtf(2));
  EXPECT_EQ(control_.ScrollY(), 0) << "a new document starts at its top";
}

TEST_F(RichTextControlTest, ScrolledToTheEndItShowsTheLastLinesDownToItsBottom) {
  control_.SetBuffer(LongRtf(40));
  // The ink in the top band at scroll 0 is the baseline. After scrolling to the end, both the
  // upper and the lower band must hold at least half that amount.
  const int top_only = DarkPixels(Rect{2, 2, 120, 50});
  control_.SetScrollY(control_.ScrollRange());
  EXPECT_GT(DarkPixels(Rect{2, 2, 120, 50}), top_only / 2);
  EXPECT_GT(DarkPixels(Rect{2, 50, 120, 98}), top_only / 2) << "the page is full of text to its bottom";
}

TEST_F(RichTextControlTest, PrintsBorderPageTextAndScrollBar) {
  control_.SetBuffer(LongRtf(40));
  platform::Bitmap bitmap(200, 100);
  platform::DeviceContext dc(bitmap);
  dc.FillRect(Rect::FromSize(0, 0, 200, 100), 0x00FF00);
  control_.Print(dc, 0, 0);
  // The border is drawn on the outermost pixels, here at x 0 on the left edge and at y 0 on the
  // top edge.
  EXPECT_EQ(bitmap.Pixel(0, 50) & 0xFFFFFF, 0x000000u) << "a black border";
  EXPECT_EQ(bitmap.Pixel(100, 0) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(bitmap.Pixel(150, 95) & 0xFFFFFF, 0xFFFFFFu) << "a white page under the text";
  EXPECT_GT(DarkPixels(Rect{2, 2, 120, 40}), 20) << "the text";
  const std::uint32_t bar = bitmap.Pixel(195, 50) & 0xFFFFFF;
  EXPECT_NE(bar, 0xFFFFFFu) << "a scroll bar down the right side";
  EXPECT_NE(bar, 0x00FF00u);
}

}  // namespace

}  // namespace rich_text_control_test
