#include "player/WndPlaceholder.h"

#include "player/Bmp.h"
#include "player/WndPage.h"

// Shows the page behind it, as if it were not there.
void CWndPlaceholder::PaintContent(platform::DeviceContext& dc) {
  auto* page = GetPage() ? dynamic_cast<CWndPage*>(&GetPage()->PageWindow()) : nullptr;
  if (!page || page->GetPageBuffer().IsEmpty()) return;
  const platform::Rect place = page->PageRectOf(*this);
  page->GetPageBuffer().DrawRect(dc, 0, 0, place.Width(), place.Height(), place.left, place.top);
}
