/*
 * Helpers for object windows that sit inside a text window. They find the text, find the picture
 * behind a window and the window's offset in it, copy that background, and clip drawing to the
 * text's inner area. BackgroundUnder feeds GrabBackgroundTwice. The two clip helpers return a
 * SaveDC value that the caller passes to RestoreDC, or 0 when nothing was clipped.
 */
#include "objwnd/InsideText.h"

#include "model/ObjText.h"
#include "model/Plate.h"
#include "objwnd/WndText.h"
#include "player/Bmp.h"
#include "player/WndObjectPage.h"

CWndText* ContainingText(const CWndObject& window) { return dynamic_cast<CWndText*>(window.GetContainerObjectWnd()); }

const CBmp* BackgroundUnder(CWndObject& window, int& x, int& y) {
  if (CWndText* text = ContainingText(window)) {
    const platform::Rect r = window.WindowRect();
    // This is the window's offset inside the text picture; for example, window left 120 with the
    // picture origin at 100 gives x = 20.
    x = r.left - text->TextPictureOrigin().x;
    y = r.top - text->TextPictureOrigin().y;
    return text->TextPicture().IsEmpty() ? nullptr : &text->TextPicture();
  }
  if (!window.GetPage()) return nullptr;
  const platform::Rect place = window.PageRectOnPage();
  x = place.left;
  y = place.top;
  CBmp& page = window.GetPage()->GetPageBuffer();
  return page.IsEmpty() ? nullptr : &page;
}

bool GrabBackgroundTwice(CWndObject& window, CBmp& background) {
  const platform::Rect part = window.VisiblePart();
  const int w = part.Width(), h = part.Height();
  if (w <= 0 || h <= 0) return false;
  int sx = 0, sy = 0;
  const CBmp* source = BackgroundUnder(window, sx, sy);
  if (!source) {
    // Only a window inside a text is marked stale; a page with no buffer simply fails.
    if (ContainingText(window)) window.SetBackgroundStale(true);
    return false;
  }
  // The picture is remade only when too small. A larger one is reused, and only its top-left 2w by
  // h is written.
  if (background.Width() < 2 * w || background.Height() < h) {
    background.Reset();
    if (!background.Create(2 * w, h)) return false;
  }
  if (!background.GetDC()) return false;
  // Both halves copy the same source area.
  source->DrawRect(*background.GetDC(), 0, 0, w, h, sx + part.left, sy + part.top);
  source->DrawRect(*background.GetDC(), w, 0, w, h, sx + part.left, sy + part.top);
  return true;
}

bool ContainingTextShows(const CWndObject& window) {
  const CWndText* text = ContainingText(window);
  return !text || text->IsVisible() || text->IsVisibleFlag();
}

int ClipInsideText(const CWndObject& window, platform::DeviceContext& dc, int x, int y) {
  const CWndText* text = ContainingText(window);
  if (!text || !window.GetModelObject()) return 0;
  const auto* model = dynamic_cast<const CObjText*>(text->GetModelObject());
  if (!model) return 0;
  // Where the window stands now: its model follows only once a placement is complete.
  const platform::Rect r = window.PageRectOnPage();
  const CBaseObject* page = window.GetPage() ? window.GetPage()->GetCurrentPage() : nullptr;
  // The state is saved before clipping, so a failed clip can be undone here; on success the caller
  // restores it.
  const int saved = dc.SaveDC();
  if (model->ClipToTextArea(dc, x, y, ObjectRect{r.left, r.top, r.right, r.bottom}, page)) return saved;
  dc.RestoreDC(saved);
  return 0;
}

int ClipModelInsideText(const CCWObject& model, const CBaseObject* page_node, platform::DeviceContext& dc, int x,
                        int y) {
  const auto* text = dynamic_cast<const CObjText*>(model.GetParent());
  if (!text) return 0;
  const int saved = dc.SaveDC();
  if (text->ClipToTextArea(dc, x, y, model, page_node)) return saved;
  dc.RestoreDC(saved);
  return 0;
}
