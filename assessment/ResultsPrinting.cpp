/*
 * Prints lines page by page. Each page is mapped to a fixed logical grid, and lines are written
 * downward by the font's line height until the last allowed top.
 */
#include "assessment/ResultsPrinting.h"

#include "platform/win/Printer.h"

#include <algorithm>

namespace {

constexpr int kGridWidth = 640;
constexpr int kGridHeight = 830;
constexpr int kLeft = 50;
constexpr int kLastTop = 799;

}  // namespace

bool PrintResultsLines(platform::Printer& printer, const std::vector<std::u16string>& lines) {
  // With no lines, the document is only started and ended, and no page is printed.
  if (!printer.StartDoc(u"")) return false;
  platform::LogFont font;
  font.height = -11;
  font.face_name = u"Arial";
  std::size_t next = 0;
  while (next < lines.size()) {
    // A failing page aborts the whole document and returns false.
    if (!printer.StartPage() || !printer.Dc()) {
      printer.AbortDoc();
      return false;
    }
    platform::DeviceContext& dc = *printer.Dc();
    // The isotropic mapping keeps the grid's proportions on any printer's page size.
    dc.SetIsotropicMapping(kGridWidth, kGridHeight, dc.DeviceWidth(), dc.DeviceHeight());
    dc.SelectFont(font);
    const platform::TextMetrics metrics = dc.GetTextMetrics();
    // The height is at least 1, so the loop always advances. With a height of 13 and leading of 2,
    // the step is 15: tops run 0 to 795, giving 54 lines a page.
    const int line_height = std::max(1, metrics.height + metrics.external_leading);
    for (int y = 0; next < lines.size() && y <= kLastTop; y += line_height) dc.TextOut(kLeft, y, lines[next++]);
    if (!printer.EndPage()) {
      printer.AbortDoc();
      return false;
    }
  }
  return printer.EndDoc();
}
