// Printing a page with an object of each kind: every object's drawing reaches the printed
// sheet as it reaches a page rendering, and a test timer never does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "platform/win/Printer.h"
#include "player/Bmp.h"
#include "player/PagePrint.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::printed_objects_test {
namespace {

using namespace titlewriter;

// The page is four cells across and three rows down, 4 × 150 = 600 by 3 × 100 = 300 units, and
// each object is inset 10 units on every side of its cell, so every object box is 130 × 80.
constexpr int kCell = 150, kRow = 100, kInset = 10;
// As a COLORREF (red in the low byte), this has full red, full blue and no green. It is the page
// background, used to find the page on the printed sheet and to tell a cell nothing was drawn in.
constexpr std::int32_t kMagenta = 0xFF00FF;
constexpr std::int32_t kPage = 2, kForm = 3, kEquation = 39, kTimer = 40;

struct Placed {
  std::int32_t id;
  const char* what;
};

// Cells run left to right, four to a row. Index 5 gives column 1 and row 1, so x = 150 + 10 = 160,
// y = 100 + 10 = 110, size 130 × 80. The 11 objects fill rows 0 and 1 and three cells of row 2.
ContentFields CellAt(int index) {
  return {.x = (index % 4) * kCell + kInset,
          .y = (index / 4) * kRow + kInset,
          .width = kCell - 2 * kInset,
          .height = kRow - 2 * kInset};
}

// The objects in reading order: each fills the cell of its index.
const std::vector<Placed>& Objects() {
  // The test pairs Objects()[i] with CellAt(i), so this order must match the order in which
  // EveryKindTitle places objects with cell++.
  static const std::vector<Placed> objects = {
      {30, "text"},   {31, "table of contents"}, {32, "reference list"}, {33, "progress bar"},
      {34, "menu"},   {35, "entry field"},       {36, "list"},           {37, "check box"},
      {38, "button"}, {kEquation, "equation"},   {kTimer, "test timer"},
  };
  return objects;
}

Bytes EveryKindTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 100});
  PlateFields root;
  root.base = {.id = 1, .name = u"Kinds"};
  w.Plate("TITL", root);
  PlateFields page;
  page.base = {.id = kPage, .parent = 1, .name = u"Every kind"};
  page.background = kMagenta;
  page.width = 4 * kCell;
  page.height = 3 * kRow;
  w.Plate("PAGE", page);
  int cell = 0;
  // Form elements pass kForm as parent, and every other object defaults to the page.
  auto base = [](std::int32_t id, std::int32_t parent = kPage) { return BaseFields{.id = id, .parent = parent}; };
  w.Content(kObjectText,
            w.ContentBody(base(30), CellAt(cell++), w.TextOwn({.text = "{\\rtf1 Printed words}", .fill = 0xFFFFFF})));
  w.Content(kObjectToc, w.ContentBody(base(31), CellAt(cell++), w.TocOwn({})));
  w.Content(kObjectReferenceList, w.ContentBody(base(32), CellAt(cell++), w.ReferenceListOwn("TITL")));
  w.Content(kObjectProgressBar, w.ContentBody(base(33), CellAt(cell++), w.ProgressBarOwn({})));
  MenuFields menu;
  menu.items = {{.text = u"File"}, {.text = u"Help"}};
  w.Content(kObjectMenu, w.ContentBody(base(34), CellAt(cell++), w.MenuOwn(menu)));
  // The form takes no cell of its own. Its three elements take cells 5 to 7 and advance cell like
  // the other objects.
  w.Object("FORM", w.FormBody({.base = {.id = kForm, .parent = kPage, .name = u"form"}}));
  w.FormElement("ENTY",
                w.FormElementBody(base(35, kForm), CellAt(cell++), {}, w.FormEntryOwn({.default_text = u"typed"})));
  const FormListFields list{.items = {{.text = u"One"}, {.text = u"Two"}}};
  w.FormElement("LIST", w.FormElementBody(base(36, kForm), CellAt(cell++), {}, w.FormListOwn(list)), list.Uncounted());
  w.FormElement("CHKB", w.FormElementBody(base(37, kForm), CellAt(cell++), {}, w.FormRadioOwn(u"Agree")));
  w.Content(kObjectButton, w.ContentBody(base(38), CellAt(cell++), w.ButtonOwn({})));
  w.Content(kObjectEquation, w.ContentBody(base(kEquation), CellAt(cell++), w.EquationOwn(0)));
  w.Content(kObjectTestTimer, w.ContentBody(base(kTimer), CellAt(cell++), w.TestTimerOwn({.background = 0xFFFFFF})));
  return w.Build();
}

struct Mean {
  double r = 0, g = 0, b = 0;
};

class PrintedObjectsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    pdf_ = folder_ + "/kinds.pdf";
    // Stands in for the print dialog: each print goes to pdf_ and returns true so printing goes
    // ahead. The earlier handler is kept so TearDown can put it back for later tests.
    previous_ =
        platform::SetPrintDialogHandler([this](platform::Printer& printer, const platform::PrintDialogOptions&) {
          printer.SetOutputFile(pdf_);
          return true;
        });
  }
  void TearDown() override {
    platform::SetPrintDialogHandler(previous_);
    ShellTest::TearDown();
  }
  std::string pdf_;
  platform::PrintDialogHandler previous_;
};

TEST_F(PrintedObjectsTest, EveryKindReachesTheSheetAsItReachesAPageRendering) {
  ASSERT_TRUE(Start(AddTitle("kinds.qzt", EveryKindTitle())));
  CWndPage* page_window = View().GetActivePageWnd();
  ASSERT_NE(page_window, nullptr);
  CPlate* page = page_window->GetCurrentPage();
  ASSERT_NE(page, nullptr);
  const int width = 4 * kCell, height = 3 * kRow;

  CBmp rendered;
  ASSERT_TRUE(rendered.Create(width, height));
  // Renders with the live page window and a bitmap the size of the page, so cell rectangles
  // address it directly in page units.
  RenderPageToBitmap(*rendered.GetDC(), page_window, *page, -1, -1, 0, 0, false);

  PrintTitlePages(page_window);
  // The skip comes after PrintTitlePages, so printing itself still runs when the converter is
  // missing.
  if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
  // 600 units of the 640-unit sheet: about 1.3 dots per unit at 150 dots per inch on A4 or
  // Letter.
  const std::string prefix = folder_ + "/kinds";
  // With -singlefile the output is prefix + ".ppm" with no page number added.
  ASSERT_EQ(std::system(("pdftoppm -r 150 -singlefile '" + pdf_ + "' '" + prefix + "'").c_str()), 0);
  std::ifstream in(prefix + ".ppm", std::ios::binary);
  std::string magic;
  int sheet_width = 0, sheet_height = 0, maximum = 0;
  in >> magic >> sheet_width >> sheet_height >> maximum;
  // A single whitespace byte separates the PPM header from the binary pixels and must be consumed
  // before the read.
  in.get();
  ASSERT_EQ(magic, "P6");
  std::vector<std::uint8_t> sheet(std::size_t(sheet_width) * std::size_t(sheet_height) * 3);
  in.read(reinterpret_cast<char*>(sheet.data()), std::streamsize(sheet.size()));
  // Three bytes per pixel (R, G, B), rows stored one after another.
  auto at = [&](int x, int y) { return &sheet[(std::size_t(y) * std::size_t(sheet_width) + std::size_t(x)) * 3]; };

  // The page on the sheet: the box of the page's magenta border.
  int left = sheet_width, top = sheet_height, right = -1, bottom = -1;
  for (int y = 0; y < sheet_height; ++y) {
    for (int x = 0; x < sheet_width; ++x) {
      const std::uint8_t* p = at(x, y);
      // Loose thresholds let magenta shifted by the print path still count: strong red and blue,
      // little green.
      if (p[0] > 200 && p[1] < 60 && p[2] > 200) {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_GT(right, left);
  // The box is inclusive, hence + 1. For example, a magenta box 1200 dots wide gives 1200 / 600 =
  // 2.0 dots per page unit.
  const double scale_x = double(right - left + 1) / width, scale_y = double(bottom - top + 1) / height;
  EXPECT_NEAR(scale_x, scale_y, 0.02) << "the page keeps its aspect";

  auto rendered_mean = [&](const platform::Rect& r) {
    Mean m;
    const int n = r.Width() * r.Height();
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const std::uint32_t c = rendered.GetBitmap()->PixelColor(x, y);
        // PixelColor keeps red in the low byte. Dividing each pixel by n as it is added builds the
        // mean directly.
        m.r += double(c & 0xFF) / n, m.g += double((c >> 8) & 0xFF) / n, m.b += double((c >> 16) & 0xFF) / n;
      }
    }
    return m;
  };
  auto sheet_mean = [&](const platform::Rect& r) {
    Mean m;
    // Maps page units to sheet dots with rounding, offset by the page's corner. At scale 2.0, a
    // cell left edge of 160 gives x0 = left + 320.
    const int x0 = left + int(r.left * scale_x + 0.5), x1 = left + int(r.right * scale_x + 0.5);
    const int y0 = top + int(r.top * scale_y + 0.5), y1 = top + int(r.bottom * scale_y + 0.5);
    const int n = (x1 - x0) * (y1 - y0);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const std::uint8_t* p = at(x, y);
        m.r += double(p[0]) / n, m.g += double(p[1]) / n, m.b += double(p[2]) / n;
      }
    }
    return m;
  };

  for (std::size_t i = 0; i < Objects().size(); ++i) {
    SCOPED_TRACE(Objects()[i].what);
    const ContentFields cell = CellAt(int(i));
    const platform::Rect r = platform::Rect::FromSize(cell.x, cell.y, cell.width, cell.height);
    const Mean drawn = rendered_mean(r);
    const Mean printed = sheet_mean(r);
    int drawn_pixels = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x)
        drawn_pixels += (rendered.GetBitmap()->PixelColor(x, y) & 0xFFFFFF) != kMagenta;
    }
    const bool background = drawn_pixels == 0;
    // Only the test timer and the equation are expected to leave their cells as pure page
    // background.
    if (Objects()[i].id == kTimer) {
      EXPECT_TRUE(background) << "a test timer is never drawn";
    } else if (Objects()[i].id == kEquation) {
      EXPECT_TRUE(background) << "an equation without a picture shows the page behind it";
    } else {
      EXPECT_FALSE(background) << "the object draws something";
    }
    // The printed and rendered means must agree within 20 of 255 on each channel.
    EXPECT_NEAR(printed.r, drawn.r, 20);
    EXPECT_NEAR(printed.g, drawn.g, 20);
    EXPECT_NEAR(printed.b, drawn.b, 20);
  }
}

}  // namespace
}  // namespace shelltest::printed_objects_test
