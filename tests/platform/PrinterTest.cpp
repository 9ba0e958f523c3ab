/*
 * Checks the Printer against a real PDF file: each test gives the printer an output path, drives
 * it through the StartDoc, StartPage, EndPage and EndDoc brackets, and then counts the page
 * objects in the bytes written. The device context from Dc exists only between StartDoc and
 * EndDoc. Print dialogs go through a handler that can be swapped out and is restored afterwards.
 */
#include "platform/system/Folders.h"
#include "platform/win/Printer.h"
#include "tests/platform/QtApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform::printer_test {
namespace {

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_test::EnsureQtApplication();
    // Removing any earlier output means PageCount reads only what this test wrote; a missing file
    // reads as empty and counts zero pages.
    path_ = TemporaryFolder() + "/out.pdf";
    std::filesystem::remove(path_);
  }
  std::string Pdf() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int PageCount() const {
    // Page objects: "/Type /Page", not "/Type /Pages".
    const std::string pdf = Pdf();
    int count = 0;
    // Each "/Type" is tried in turn. After any spaces or line ends, the test counts "/Page" only
    // when no 's' follows, so "/Type /Pages" is skipped and "/Type\n/Page" counts once.
    for (std::size_t at = pdf.find("/Type"); at != std::string::npos; at = pdf.find("/Type", at + 1)) {
      std::size_t p = at + 5;
      while (p < pdf.size() && (pdf[p] == ' ' || pdf[p] == '\n' || pdf[p] == '\r')) ++p;
      if (pdf.compare(p, 5, "/Page") == 0 && (p + 5 >= pdf.size() || pdf[p + 5] != 's')) ++count;
    }
    return count;
  }
  std::string path_;
};

TEST_F(Printing, ProducesOnePdfPagePerSheet) {
  Printer printer;
  printer.SetOutputFile(path_);
  // No context exists before StartDoc, and none after EndDoc (checked again at the end).
  EXPECT_EQ(printer.Dc(), nullptr);
  ASSERT_TRUE(printer.StartDoc(u"Title"));
  DeviceContext* dc = printer.Dc();
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(dc->IsPrinter());
  EXPECT_GT(dc->LogPixelsX(), 96);
  for (int page = 1; page <= 3; ++page) {
    ASSERT_TRUE(printer.StartPage());
    // 640 by 830 logical units are stretched evenly onto the sheet, so the same coordinates land
    // on the page at whatever resolution the printer has.
    dc->SetIsotropicMapping(640, 830, dc->DeviceWidth(), dc->DeviceHeight());
    dc->FillRect({10, 10, 630, 100}, RGB(200, 200, 255));
    LogFont footer;
    footer.face_name = u"Times Roman";
    footer.height = -8;
    dc->SelectFont(footer);
    dc->TextOut(10, 800, u"Page");
    Bitmap picture(20, 20);
    DeviceContext source(picture);
    EXPECT_TRUE(dc->BitBlt(100, 200, 20, 20, source, 0, 0, SRCCOPY));
    // On a printer context only SRCCOPY is expected to succeed; SRCAND is refused.
    EXPECT_FALSE(dc->BitBlt(100, 200, 20, 20, source, 0, 0, SRCAND));
    ASSERT_TRUE(printer.EndPage());
  }
  ASSERT_TRUE(printer.EndDoc());
  EXPECT_EQ(printer.Dc(), nullptr);
  EXPECT_EQ(PageCount(), 3);
}

TEST_F(Printing, BracketsOutOfOrderFail) {
  Printer printer;
  printer.SetOutputFile(path_);
  // Calls made out of order return false and leave the printer's state alone, so the correct
  // sequence that follows still yields exactly one page.
  EXPECT_FALSE(printer.StartPage());
  EXPECT_FALSE(printer.EndDoc());
  ASSERT_TRUE(printer.StartDoc(u"T"));
  EXPECT_FALSE(printer.StartDoc(u"T"));
  EXPECT_FALSE(printer.EndPage());
  ASSERT_TRUE(printer.StartPage());
  EXPECT_FALSE(printer.StartPage());
  EXPECT_FALSE(printer.EndDoc());
  ASSERT_TRUE(printer.EndPage());
  EXPECT_TRUE(printer.EndDoc());
  EXPECT_EQ(PageCount(), 1);
}

TEST_F(Printing, LandscapeSwapsTheSheet) {
  for (bool landscape : {false, true}) {
    Printer printer;
    printer.SetOutputFile(path_);
    printer.SetLandscape(landscape);
    EXPECT_EQ(printer.IsLandscape(), landscape);
    ASSERT_TRUE(printer.StartDoc(u"T"));
    const DeviceContext* dc = printer.Dc();
    // Landscape is set before StartDoc and shows up as a sheet wider than it is tall.
    EXPECT_EQ(dc->DeviceWidth() > dc->DeviceHeight(), landscape);
    ASSERT_TRUE(printer.StartPage());
    ASSERT_TRUE(printer.EndPage());
    ASSERT_TRUE(printer.EndDoc());
  }
}

TEST_F(Printing, DialogGoesThroughTheInstalledHandler) {
  PrintDialogOptions seen;
  // The handler returns false, as a cancelled dialog would. It only records the options it was
  // given, and the previous handler is put back at the end.
  auto previous = SetPrintDialogHandler([&](Printer&, const PrintDialogOptions& options) {
    seen = options;
    return false;
  });
  Printer printer;
  PrintDialogOptions options;
  options.max_page = 7;
  EXPECT_FALSE(printer.ShowPrintDialog(options));
  EXPECT_EQ(seen.max_page, 7);
  SetPrintDialogHandler(previous);
}

}  // namespace
}  // namespace platform::printer_test
