/*
 * Prints title pages: PrintTitlePages gathers the pages (a window's current page, a framed title's
 * content pages, or the title's numbered pages), drops the unprintable ones, then for each page
 * maps the logical sheet from PlaceOnSheet onto the printer, renders the page, and draws the fixed
 * frames and a footer. A page that fails to start or end aborts the whole document.
 */
#include "player/PagePrint.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/ObjectTag.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "platform/system/Utf.h"
#include "platform/win/Cursor.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Printer.h"
#include "platform/win/UiServices.h"
#include "player/AppCommon.h"
#include "player/PageRender.h"
#include "player/PrintFrames.h"
#include "player/VeltryView.h"
#include "player/WndPage.h"

namespace {

// The logical sheet in portrait; DrawFooter swaps the two sides for landscape.
constexpr int kSheetWidth = 640;
constexpr int kSheetHeight = 830;
constexpr int kFooterMargin = 10;
constexpr std::uint32_t kNoPagesString = 32172;
constexpr std::uint32_t kPageNumberString = 32397;

bool IsPrintablePage(const CPlate& node) {
  const ObjectTag tag = node.GetTag();
  if (tag == tags::PAGE || tag == tags::TRST) return true;
  // A chapter or section without pages is numbered, and printed, as a page; titles, frames
  // and units hold their page count there instead.
  const bool top = tag == tags::TITL || tag == tags::FRAM || tag == tags::ASSU;
  // Example: a chapter whose first page number is 3 prints, while a title with the same number
  // does not.
  return !top && node.page_numbers[0] > 0;
}

// "Page %d" with the number in place of the first %d.
std::u16string PageNumberText(std::int32_t number) {
  std::u16string text = LoadStringResource(kPageNumberString);
  const std::u16string digits = platform::Utf8ToWide(std::to_string(number));
  const std::size_t at = text.find(u"%d");
  // A string without %d gets the number appended after a space.
  if (at == std::u16string::npos) return text + u" " + digits;
  return text.replace(at, 2, digits);
}

void DrawFooter(platform::DeviceContext& dc, const CPlate& page, bool landscape) {
  const int width = landscape ? kSheetHeight : kSheetWidth;
  const int height = landscape ? kSheetWidth : kSheetHeight;
  // The footer sets its own mapping of the whole sheet, replacing the content's logical page, so
  // it has the same size on every page.
  dc.SetIsotropicMapping(width, height, dc.DeviceWidth(), dc.DeviceHeight());
  platform::LogFont font;
  font.face_name = u"Times Roman";
  // A negative height asks GDI for a character height rather than a cell height.
  font.height = -8;
  dc.SelectFont(font);
  dc.SetTextColor(platform::RGB(0, 0, 0));
  dc.SetBkMode(platform::TRANSPARENT);
  // The footer text sits on the bottom line of the sheet, with the rule one unit above it.
  const int line_top = height - dc.GetTextMetrics().height;
  dc.SetPen(platform::RGB(0, 0, 0));
  dc.MoveTo(kFooterMargin, line_top - 1);
  dc.LineTo(width - kFooterMargin, line_top - 1);
  dc.TextOut(kFooterMargin, line_top, page.GetName());
  if (page.page_numbers[0] > 0) {
    const std::u16string number = PageNumberText(page.page_numbers[0]);
    // The page number is right-aligned to the right margin, and only pages with a number get one.
    dc.TextOut(width - kFooterMargin - dc.GetTextExtent(number).cx, line_top, number);
  }
}

}  // namespace

PrintPlacement PlaceOnSheet(int content_width, int content_height) {
  PrintPlacement placement;
  // Zero or negative sizes count as 1, so the divisions below stay defined.
  content_width = std::max(content_width, 1);
  content_height = std::max(content_height, 1);
  if (content_width > kSheetWidth || content_height > kSheetHeight) {
    // The scale in hundredths, as whole numbers: the logical page grows by its inverse.
    const int factor = std::max(1, std::min(kSheetHeight * 100 / content_height, kSheetWidth * 100 / content_width));
    placement.logical_width = kSheetWidth * 100 / factor;
    placement.logical_height = kSheetHeight * 100 / factor;
  }
  // Content within the sheet keeps the 640 x 830 page and is centred; e.g. 400 x 300 lands at
  // (120, 265).
  placement.x = std::max(0, (placement.logical_width - content_width) / 2);
  placement.y = std::max(0, (placement.logical_height - content_height) / 2);
  return placement;
}

void PrintTitlePages(CWndPage* page_window) {
  if (!HasAppCommon()) return;
  CAppCommon& app = AppCommon();
  CTitleData& title = app.TitleData();
  CPlate* root = title.GetRoot();
  if (!root) return;

  std::vector<CPlate*> pages;
  PrintFrameLayout frames;
  if (page_window) {
    // A page window without a current page leaves the list empty, which ends in the no-pages
    // message.
    if (CPlate* page = page_window->GetCurrentPage()) pages.push_back(page);
  } else if (title.UsesFrames()) {
    frames = LayOutFramesForPrinting(*root, app.MainView());
    // Only the content frame's pages are numbered and printed; the layout also supplies the
    // offsets, extra sizes and border applied to each page.
    if (frames.content) title.NumberPages(frames.content, &pages);
  } else {
    title.NumberPages(root, &pages);
  }
  std::erase_if(pages, [](const CPlate* page) { return !IsPrintablePage(*page); });
  if (pages.empty()) {
    platform::ShowMessage(LoadStringResource(kNoPagesString), platform::MB_OK | platform::MB_ICONINFORMATION,
                          kNoPagesString);
    return;
  }

  platform::Printer printer;
  platform::PrintDialogOptions options;
  options.max_page = int(pages.size());
  if (!printer.ShowPrintDialog(options)) return;
  if (!printer.StartDoc(root->GetName())) return;
  platform::DeviceContext& dc = *printer.Dc();
  platform::WaitCursor wait;
  CVeltryView* view = app.MainView();
  // The main view is put at 100 percent zoom while pages render, and its zoom is restored
  // afterwards, on failure too.
  const int saved_zoom = view ? view->GetZoom() : 100;
  if (view) view->SetZoom(100);

  bool failed = false;
  for (CPlate* page : pages) {
    if (!printer.StartPage()) {
      failed = true;
      break;
    }
    std::int32_t width = 0, height = 0;
    page->GetPageSize(width, height);
    const PrintPlacement placement =
        PlaceOnSheet(width + frames.extra_width + frames.border, height + frames.extra_height + frames.border);
    dc.SetIsotropicMapping(placement.logical_width, placement.logical_height, dc.DeviceWidth(), dc.DeviceHeight());
    // Printing every page draws each as a page that is not on screen.
    RenderPageToBitmap(dc, page_window, *page, -1, -1, placement.x + frames.left, placement.y + frames.top,
                       page_window == nullptr);
    DrawFixedFrames(dc, frames, placement.x, placement.y, width, height);
    DrawFooter(dc, *page, printer.IsLandscape());
    // The mapping is reset before the page ends, so each page starts from a plain mapping.
    dc.ResetMapping();
    if (!printer.EndPage()) {
      failed = true;
      break;
    }
  }

  if (view) view->SetZoom(saved_zoom);
  if (failed) {
    // A failed page aborts the document instead of ending it.
    printer.AbortDoc();
    return;
  }
  printer.EndDoc();
}
