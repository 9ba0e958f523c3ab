// Printing: pages placed on the sheet, the print dialog, and what reaches the PDF, rendered
// back to pixels with pdftoppm.
#include "player/PagePrint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/CWObject.h"
#include "platform/win/Printer.h"
#include "player/ObjectFactory.h"
#include "player/WndObject.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/FramedTitle.h"

namespace shelltest::page_print_test {
namespace {

namespace fs = std::filesystem;
using namespace titlewriter;

// A COLORREF keeps red in its low byte, so this value is pure red; after the round trip through
// the PDF, IsRed reads it from the high byte of the 0xRRGGBB pixel.
constexpr std::int32_t kRed = 0x0000FF;    // COLORREF
constexpr std::int32_t kGreen = 0x00FF00;  // COLORREF

// SetUp registers this as the image-object renderer. It fills the object's rectangle, offset by
// the page origin (x, y), with pure blue, so object pixels stand apart from the red or green page
// background when the sheet is read back.
void RenderBlue(CWndPage*, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  dc.FillRect(
      platform::Rect::FromSize(x + model.GetLeft(&node), y + model.GetTop(&node), model.GetWidth(), model.GetHeight()),
      platform::RGB(0, 0, 255));
}

// Builds a title with a 500 x 400 red page holding a 100 x 100 image at (200, 150), then a 785 x
// 600 green page. The object spans 200..300 of 500 across, so it is centred and a fifth of the
// page wide, which the current-page test checks.
Bytes PrintTitle(bool with_pages = true) {
  TitleWriter writer("QZT", 10);
  writer.Glbl({.next_id = 100});
  PlateFields root;
  root.base = {.id = 1, .name = u"Printed title"};
  writer.Plate("TITL", root);
  // Without pages the title holds only the root plate, the case in which printing must refuse.
  if (!with_pages) return writer.Build();
  PlateFields small;
  small.base = {.id = 2, .parent = 1, .name = u"Small page"};
  small.background = kRed;
  small.width = 500;
  small.height = 400;
  writer.Plate("PAGE", small);
  writer.Content(kObjectImage,
                 writer.ContentBody({.id = 20, .parent = 2}, {.x = 200, .y = 150, .width = 100, .height = 100},
                                    writer.ImageOwn({})));
  PlateFields wide;
  wide.base = {.id = 3, .parent = 1, .name = u"Wide page"};
  wide.background = kGreen;
  wide.width = 785;
  wide.height = 600;
  writer.Plate("PAGE", wide);
  return writer.Build();
}

// A sheet rendered back: 8-bit RGB pixels read from pdftoppm's PPM output.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  bool isNull() const { return rgb.empty(); }
  std::uint32_t pixel(int x, int y) const {
    // Row-major with 3 bytes per pixel: in a 10-wide picture, (2, 1) starts at (1 * 10 + 2) * 3 =
    // 36. There is no bounds check, so callers must stay inside width and height.
    const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return (std::uint32_t(rgb[at]) << 16) | (std::uint32_t(rgb[at + 1]) << 8) | rgb[at + 2];
  }
};

// Returns an empty Picture, which isNull reports, when the magic is not P6, a size is not
// positive, the maximum is not 255, or the pixel data is short.
Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  // Consumes the single whitespace byte after the header's maximum; without it, the first data
  // byte would be read one position late.
  in.get();
  Picture picture;
  if (magic != "P6" || width <= 0 || height <= 0 || maximum != 255) return picture;
  picture.rgb.resize(std::size_t(width) * std::size_t(height) * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), std::streamsize(picture.rgb.size()));
  if (!in) picture.rgb.clear();
  picture.width = width;
  picture.height = height;
  return picture;
}

using QRgb = std::uint32_t;
int qRed(QRgb p) { return int((p >> 16) & 0xFF); }
int qGreen(QRgb p) { return int((p >> 8) & 0xFF); }
int qBlue(QRgb p) { return int(p & 0xFF); }

// The bounding box of the pixels that pass the test.
struct Box {
  // Starts inverted, so the first matching pixel sets all four edges. right stays -1 until
  // something matches, which is what Empty tests; Width and Height of an empty box are
  // meaningless.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
  bool Empty() const { return right < 0; }
};

// Scans every pixel and encloses all matches, even if they are far apart, so one stray pixel that
// passes the test widens the whole box.
template <class Test>
Box Find(const Picture& image, Test test) {
  Box box;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!test(image.pixel(x, y))) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// The thresholds leave room for colour shifts and blended edges from rasterising. Pure blue has a
// blue value of 255, so IsDark never counts object pixels as footer.
bool IsRed(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool IsGreen(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }
bool IsBlue(QRgb p) { return qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60; }
bool IsDark(QRgb p) { return qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100; }

class PagePrintTest : public ShellTest {
 protected:
  // The dialog handler stands in for the user. It counts calls, keeps the options it was given,
  // sends output to pdf_ in the test folder, applies landscape_, and returns answer_. Tests must
  // set those fields before printing, and TearDown restores the previous handler because this one
  // captures this.
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectRenderer(kObjectImage, RenderBlue);
    pdf_ = folder_ + "/printed.pdf";
    previous_ =
        platform::SetPrintDialogHandler([this](platform::Printer& printer, const platform::PrintDialogOptions& o) {
          ++dialogs_;
          options_ = o;
          printer.SetOutputFile(pdf_);
          printer.SetLandscape(landscape_);
          return answer_;
        });
  }
  void TearDown() override {
    platform::SetPrintDialogHandler(previous_);
    // Unregisters the renderer so image objects in later tests are not drawn by this fixture's
    // function.
    RegisterObjectRenderer(kObjectImage, nullptr);
    ShellTest::TearDown();
  }

  // Counts "/Type" followed by optional spaces or newlines and then "/Page", but not "/Pages", so
  // page-tree nodes are skipped. A missing file reads as an empty string and counts 0.
  int PdfPageCount() const {
    std::ifstream in(pdf_, std::ios::binary);
    const std::string pdf((std::istreambuf_iterator<char>(in)), {});
    int count = 0;
    for (std::size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 1)) {
      std::size_t p = at + 5;
      while (p < pdf.size() && (pdf[p] == ' ' || pdf[p] == '\n' || pdf[p] == '\r')) ++p;
      if (pdf.compare(p, 5, "/Page") == 0 && (p + 5 >= pdf.size() || pdf[p + 5] != 's')) ++count;
    }
    return count;
  }

  // The printed sheet `page` (from 1) as pixels, at 50 dots per inch.
  Picture Sheet(int page) {
    // Without pdftoppm on the PATH the result is empty, and each caller turns that into a skipped
    // test rather than a failure.
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0) return {};
    const std::string prefix = folder_ + "/sheet";
    // -r 50 renders at 50 dots per inch, and -f/-l select one page. -singlefile names the output
    // prefix.ppm with no page suffix, which is the name ReadPpm opens.
    const std::string command = "pdftoppm -r 50 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                " -singlefile '" + pdf_ + "' '" + prefix + "'";
    if (std::system(command.c_str()) != 0) return {};
    return ReadPpm(prefix + ".ppm");
  }

  std::string pdf_;
  bool answer_ = true;
  bool landscape_ = false;
  int dialogs_ = 0;
  platform::PrintDialogOptions options_;
  platform::PrintDialogHandler previous_;
};

// Expected values traced: 500 x 400 fits 640 x 830, so x = (640 - 500) / 2 = 70 and y = (830 -
// 400) / 2 = 215. For 785 x 600 the logical page is 790 x 1024, so x = (790 - 785) / 2 = 2 and y =
// (1024 - 600) / 2 = 212. For a height of 1660, twice 830, the page doubles to 1280 x 1660 and x =
// (1280 - 600) / 2 = 340.
TEST(PlaceOnSheet, LargeContentShrinksAndEverythingIsCentred) {
  struct Case {
    const char* why;
    int width, height;
    PrintPlacement expected;
  };
  const Case cases[] = {
      {"fits: centred at its own size", 500, 400, {640, 830, 70, 215}},
      {"too wide: the logical page grows by 100/81", 785, 600, {790, 1024, 2, 212}},
      {"too tall: scaled by the height", 600, 1660, {1280, 1660, 340, 0}},
      {"exactly the sheet", 640, 830, {640, 830, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const PrintPlacement placement = PlaceOnSheet(c.width, c.height);
    EXPECT_EQ(placement.logical_width, c.expected.logical_width);
    EXPECT_EQ(placement.logical_height, c.expected.logical_height);
    EXPECT_EQ(placement.x, c.expected.x);
    EXPECT_EQ(placement.y, c.expected.y);
  }
}

TEST_F(PagePrintTest, CurrentPagePrintsItsPixelsCentredWithAFooter) {
  ASSERT_TRUE(Start(AddTitle("print.qzt", PrintTitle())));
  CWndPage* page = View().GetActivePageWnd();
  ASSERT_NE(page, nullptr);
  PrintTitlePages(page);
  // Printing the current page asks once and offers neither page ranges nor a selection.
  EXPECT_EQ(dialogs_, 1);
  EXPECT_FALSE(options_.allow_page_numbers);
  EXPECT_FALSE(options_.allow_selection);
  ASSERT_EQ(PdfPageCount(), 1);
  const Picture sheet = Sheet(1);
  if (sheet.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
  const Box red = Find(sheet, IsRed);
  const Box blue = Find(sheet, IsBlue);
  ASSERT_FALSE(red.Empty());
  ASSERT_FALSE(blue.Empty()) << "the object's pixels reach the sheet";
  // 500 x 400 at its own size on the 640-unit sheet: the page keeps its aspect and is
  // centred across; the object sits in its middle, a fifth of the page wide.
  EXPECT_NEAR(double(red.Width()) / red.Height(), 500.0 / 400.0, 0.03);
  EXPECT_NEAR(double(red.Width()) / sheet.width, 500.0 / 640.0, 0.1);
  // The red box's centre across must match the blue box's centre, because the object sits in the
  // middle of the page.
  EXPECT_NEAR(red.left + red.Width() / 2.0, (blue.left + blue.right) / 2.0, 2);
  EXPECT_NEAR(double(blue.Width()) / red.Width(), 0.2, 0.02);
  // The footer: a rule and the page's name below the page.
  const Box footer = Find(sheet, [&](QRgb p) { return IsDark(p); });
  ASSERT_FALSE(footer.Empty());
  EXPECT_GT(footer.top, red.bottom);
  EXPECT_GT(footer.Width(), red.Width()) << "the rule runs across the sheet";
}

TEST_F(PagePrintTest, HiddenObjectIsLeftOutOfTheCurrentPage) {
  ASSERT_TRUE(Start(AddTitle("print.qzt", PrintTitle())));
  CWndPage* page = View().GetActivePageWnd();
  ASSERT_NE(page, nullptr);
  // Object 20 is the image on the first page; its window is hidden before printing.
  CWndObject* object = View().FindObjectWindow(app_->TitleData().FindObjectById(20));
  ASSERT_NE(object, nullptr);
  object->Show(false);
  PrintTitlePages(page);
  const Picture sheet = Sheet(1);
  if (sheet.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
  EXPECT_FALSE(Find(sheet, IsRed).Empty());
  EXPECT_TRUE(Find(sheet, IsBlue).Empty());
}

TEST_F(PagePrintTest, EveryPageOfTheTitlePrintsOnASheetOfItsOwn) {
  ASSERT_TRUE(Start(AddTitle("print.qzt", PrintTitle())));
  PrintTitlePages(nullptr);
  // With no page window given, the whole title prints, and the dialog's page range reaches the
  // title's two pages.
  EXPECT_EQ(options_.max_page, 2);
  ASSERT_EQ(PdfPageCount(), 2);
  const Picture first = Sheet(1);
  const Picture second = Sheet(2);
  // Only the first sheet is checked, because an empty result means pdftoppm is missing for both
  // sheets.
  if (first.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
  EXPECT_FALSE(Find(first, IsRed).Empty());
  const Box green = Find(second, IsGreen);
  ASSERT_FALSE(green.Empty());
  EXPECT_TRUE(Find(second, IsRed).Empty());
  // 785 wide on a logical page of 790: nearly the printable width, aspect kept.
  EXPECT_NEAR(double(green.Width()) / green.Height(), 785.0 / 600.0, 0.03);
  EXPECT_NEAR(double(green.Width()) / second.width, 785.0 / 790.0, 0.1);
}

TEST_F(PagePrintTest, LandscapePaperTurnsTheFooter) {
  landscape_ = true;
  ASSERT_TRUE(Start(AddTitle("print.qzt", PrintTitle())));
  PrintTitlePages(View().GetActivePageWnd());
  const Picture sheet = Sheet(1);
  if (sheet.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
  // A landscape sheet renders wider than it is tall.
  ASSERT_GT(sheet.width, sheet.height);
  const Box red = Find(sheet, IsRed);
  const Box footer = Find(sheet, [&](QRgb p) { return IsDark(p); });
  ASSERT_FALSE(footer.Empty());
  // On an 830 x 640 mapping the rule reaches 10 units from the right edge; on 640 x 830 it
  // would stop well short of the page's right side.
  EXPECT_GT(footer.right, red.right);
}

TEST_F(PagePrintTest, CancelledDialogPrintsNothing) {
  answer_ = false;
  ASSERT_TRUE(Start(AddTitle("print.qzt", PrintTitle())));
  PrintTitlePages(View().GetActivePageWnd());
  EXPECT_EQ(dialogs_, 1);
  // Cancelling must produce no PDF and no message box.
  EXPECT_FALSE(fs::exists(pdf_));
  EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(PagePrintTest, TitleWithoutPagesSaysSoAndShowsNoDialog) {
  Start(AddTitle("empty.qzt", PrintTitle(false)));
  ASSERT_NE(app_->TitleData().GetRoot(), nullptr);
  PrintTitlePages(nullptr);
  EXPECT_EQ(dialogs_, 0);
  // Exactly one message box is shown, and the dialog handler is never reached.
  ASSERT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32172});
  EXPECT_EQ(ui_.message_boxes[0].text, u"No pages to print.");
}

// A framed title prints the content frame's pages with the other frames' current pages where
// the layout puts them: the content frame's colour and a fixed frame's colour side by side or
// above each other, in the proportions of their sizes.
TEST_F(PagePrintTest, FramedTitlePrintsTheFixedFramesAroundTheContentPage) {
  using Test = bool (*)(QRgb);
  struct Case {
    std::int32_t layout;
    Test content, fixed;
    // fixed_before, across and ratio tell the loop which box edges to compare and which size ratio
    // to expect.
    bool fixed_before;  // the fixed frame lies left of (or above) the content
    bool across;        // side by side rather than above each other
    double ratio;       // fixed size over content size, across or down
  };
  // Each layout number is passed to StandardFramedTitle as it stands. ratio is the expected
  // fixed-to-content size, e.g. 250 / 550 across for layout 1.
  const Case cases[] = {
      {1, IsGreen, IsRed, true, true, 250.0 / 550.0},   {3, IsGreen, IsRed, true, false, 150.0 / 450.0},
      {5, IsRed, IsGreen, false, false, 450.0 / 150.0}, {9, IsRed, IsGreen, false, true, 550.0 / 250.0},
      {2, IsBlue, IsGreen, true, true, 200.0 / 600.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_TRUE(Start(AddTitle("framed.qzt", BuildFramedTitle(StandardFramedTitle(c.layout)))));
    // Removes the previous case's PDF so a print that writes nothing cannot pass on an old file.
    fs::remove(pdf_);
    PrintTitlePages(nullptr);
    ASSERT_EQ(PdfPageCount(), 1) << "one page in the content frame";
    const Picture sheet = Sheet(1);
    if (sheet.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
    const Box content = Find(sheet, c.content);
    const Box fixed = Find(sheet, c.fixed);
    ASSERT_FALSE(content.Empty());
    ASSERT_FALSE(fixed.Empty());
    if (c.across) {
      // The facing edges must differ by 0 to 2 pixels: touching, or at most one pixel apart after
      // rasterising.
      EXPECT_LE(std::abs((c.fixed_before ? content.left - fixed.right : fixed.left - content.right) - 1), 1);
      EXPECT_NEAR(double(fixed.Width()) / content.Width(), c.ratio, 0.05);
    } else {
      EXPECT_LE(std::abs((c.fixed_before ? content.top - fixed.bottom : fixed.top - content.bottom) - 1), 1);
      EXPECT_NEAR(double(fixed.Height()) / content.Height(), c.ratio, 0.05);
    }
  }
  // Layout 2's banner runs across the top of both.
  const Picture sheet = Sheet(1);
  const Box banner = Find(sheet, IsRed);
  const Box content = Find(sheet, IsBlue);
  EXPECT_LE(std::abs(content.top - banner.bottom - 1), 1);
  EXPECT_LE(std::abs(banner.right - content.right), 1);
}

TEST_F(PagePrintTest, FrameBordersPrintAsBlackBarsBetweenTheFrames) {
  ASSERT_TRUE(Start(AddTitle("framed.qzt", BuildFramedTitle(StandardFramedTitle(1, true)))));
  PrintTitlePages(nullptr);
  const Picture sheet = Sheet(1);
  if (sheet.isNull()) GTEST_SKIP() << "pdftoppm is not installed";
  const Box left = Find(sheet, IsRed);
  const Box right = Find(sheet, IsGreen);
  ASSERT_FALSE(left.Empty());
  ASSERT_FALSE(right.Empty());
  // At least one pixel column must lie between the red and green frames for the border bar.
  ASSERT_GT(right.left, left.right + 1) << "a gap for the bar";
  const int middle = (left.top + left.bottom) / 2;
  // Every column in that gap, sampled at the red frame's vertical middle, must be dark.
  for (int x = left.right + 1; x < right.left; ++x) EXPECT_TRUE(IsDark(sheet.pixel(x, middle))) << x;
}

}  // namespace
}  // namespace shelltest::page_print_test
