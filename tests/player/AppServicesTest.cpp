// Services of the application object used elsewhere: picture zooming and rich-text filling.
#include <gtest/gtest.h>

#include "platform/richtext/RtfReader.h"
#include "player/Bmp.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::app_services_test {
namespace {

using AppServicesTest = ShellTest;

// ZoomBitmap takes percentages for x and y. At 100 the 20 x 10 picture stays as it is, and 50 with
// y 0 makes it 10 x 5. Then x 0 with the view at 300 makes it 30 wide, while y 100 keeps it 5
// high.
TEST_F(AppServicesTest, ZoomBitmapScalesPlainAndMaskedPictures) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  CBmp plain;
  ASSERT_TRUE(plain.Create(20, 10));
  EXPECT_TRUE(app_->ZoomBitmap(plain, 100, 100));
  EXPECT_EQ(plain.Width(), 20);
  EXPECT_TRUE(app_->ZoomBitmap(plain, 50, 0)) << "y 0 takes x";
  EXPECT_EQ(plain.Width(), 10);
  EXPECT_EQ(plain.Height(), 5);
  View().SetZoom(300);
  EXPECT_TRUE(app_->ZoomBitmap(plain, 0, 100)) << "x 0 takes the view's zoom";
  EXPECT_EQ(plain.Width(), 30);
  EXPECT_EQ(plain.Height(), 5);

  // A masked picture: red on the left half, its mask (white: transparent) on the right.
  CBmp masked;
  // An 8 x 4 masked bitmap is a 4 x 4 picture beside its mask, so Width reports the picture half.
  // Zooming by 250 and 200 gives 4 x 2.5 = 10 wide and 4 x 2 = 8 high.
  ASSERT_TRUE(masked.Create(8, 4));
  masked.GetDC()->FillRect({0, 0, 4, 4}, 0x0000FF);
  masked.GetDC()->FillRect({4, 0, 8, 4}, 0xFFFFFF);
  masked.GetDC()->FillRect({4, 0, 6, 4}, 0x000000);
  masked.SetMaskMode(true);
  ASSERT_TRUE(app_->ZoomBitmap(masked, 250, 200));
  EXPECT_TRUE(masked.IsMaskMode());
  EXPECT_EQ(masked.Width(), 10);
  EXPECT_EQ(masked.Height(), 8);
  // After zooming, the mask half starts at x 10, and each of its pixels must stay pure black or
  // white rather than a smoothed grey.
  for (int x = 0; x < 10; ++x) {
    const platform::COLORREF mask = masked.GetBitmap()->PixelColor(10 + x, 3);
    EXPECT_TRUE(mask == 0 || mask == 0xFFFFFF) << "mask pixel " << x << " is " << std::hex << mask;
  }
  // 0x0000FF is red in a COLORREF, so the picture half keeps its colour through the zoom.
  EXPECT_EQ(masked.GetBitmap()->PixelColor(5, 3), 0x0000FFu);

  CBmp empty;
  EXPECT_FALSE(app_->ZoomBitmap(empty, 200, 200));
}

TEST_F(AppServicesTest, RichTextTemplatesTakeNewTextInTheirFormat) {
  ASSERT_TRUE(Start(AddTitle("course.qzt", BuildTitle())));
  const std::string bold_template =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs40\\b Score\\b0  here\\par}";

  std::string text = "87%";
  platform::Rect rect{10, 10, 200, 30};
  // With false the template's text is replaced. The new text takes the format of the first run:
  // bold, and 40 half-points from \fs40.
  app_->ReplaceRichText(bold_template, text, rect, false);
  const platform::richtext::RichDocument replaced = platform::richtext::ReadRtf(text);
  EXPECT_EQ(replaced.PlainText(), u"87%");
  ASSERT_FALSE(replaced.paragraphs.empty());
  ASSERT_FALSE(replaced.paragraphs[0].runs.empty());
  EXPECT_TRUE(replaced.paragraphs[0].runs[0].format.bold);
  EXPECT_EQ(replaced.paragraphs[0].runs[0].format.half_points, 40);

  text = "and more";
  // With true the new text goes after the template's own text, as a paragraph of its own.
  app_->ReplaceRichText(bold_template, text, rect, true);
  EXPECT_EQ(platform::richtext::ReadRtf(text).PlainText(), u"Score here\r\nand more") << "at the end of the text";

  // A long text grows the rectangle downwards to hold it.
  text = std::string(400, 'w') + " end";
  platform::Rect small{0, 0, 100, 10};
  app_->ReplaceRichText(bold_template, text, small, false);
  EXPECT_EQ(small.Width(), 100);
  EXPECT_GT(small.Height(), 10);

  // Without a text nothing changes.
  std::string none;
  platform::Rect same{0, 0, 50, 50};
  app_->ReplaceRichText(bold_template, none, same, false);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(same, (platform::Rect{0, 0, 50, 50}));
}

}  // namespace
}  // namespace shelltest::app_services_test
