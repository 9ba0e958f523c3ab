// Composition of the page picture: background, then the object windows bottom to top.
#include "player/WndPage.h"

#include "model/Plate.h"
#include "platform/win/DeviceContext.h"
#include "player/Bmp.h"
#include "player/PageBackground.h"
#include "player/PageServices.h"
#include "player/WndObject.h"

void CWndPage::ComposePage(const platform::Rect* rect) {
  if (!current_page_ || !composition_enabled_ || page_picture_->IsEmpty() || !page_picture_->GetDC()) return;
  platform::DeviceContext& dc = *page_picture_->GetDC();
  const platform::Rect whole = platform::Rect::FromSize(0, 0, page_width_, page_height_);
  const platform::Rect area = rect ? rect->Intersect(whole) : whole;
  if (area.IsEmpty()) return;
  if (rect) dc.SelectClipRect(area);
  PaintPageBackground(dc, area, platform::COLORREF(current_page_->GetBackgroundColor()), background_picture_.get());
  const bool was_composing = composing_;
  composing_ = true;
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    CWndObject& window = *windows_[i];
    if (window.NeedsShowTransition() || window.NeedsHideTransition(true) || window.IsExcluded()) continue;
    if (const CWndObject* container = window.GetContainerObjectWnd(); container && container->IsExcluded()) continue;
    const platform::Rect place = PageRectOf(window);
    if (rect) {
      // A window draws inside its place: one away from the area would only be clipped away.
      if (place.Intersect(area).IsEmpty()) continue;
      window.GrabBackground();
      window.Invalidate();
    }
    // A window that shows a live picture of its own draws nothing into the page picture, which
    // is what lies behind it (a transparent movie shows it), but when the page keeps its picture.
    window.Draw(dc, place.left, place.top, compose_live_pictures_ && window.ShowsLivePicture() && window.IsVisible());
  }
  composing_ = was_composing;
  // Inside the clip, so lines outside the recomposed area are not drawn twice.
  PageQuestions().DrawQuestionLines(*this);
  if (rect) dc.RemoveClip();
  InvalidateRect(area);
}
