// Drawing of text blocks: the background picture (page or fill, outline, border), the text
// picture rendered over its inner part, and the same drawing without a window.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/ObjText.h"
#include "model/Plate.h"
#include "objwnd/WndText.h"
#include "objwnd/WndTextScrollBar.h"
#include "platform/richtext/RichTextView.h"
#include "player/WndObjectPage.h"
#include "player/WndPage.h"

namespace rt = platform::richtext;
using platform::COLORREF;
using platform::DeviceContext;
using platform::Rect;

namespace {

COLORREF Shade(COLORREF colour, int amount) {
  auto channel = [&](int shift) {
    const int value = static_cast<int>((colour >> shift) & 0xFF) + amount;
    return static_cast<COLORREF>(std::clamp(value, 0, 255)) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

// n lines on each edge, shaded in steps of 120 / (n + 1): dark top and left (style 1) or light.
// Lines further in than the picture is wide or high lie outside it: only those that can show
// are drawn, so that a frame of any width costs the picture's pixels.
void DrawBevelFrame(DeviceContext& dc, const Rect& r, int n, COLORREF colour, bool dark_top_left) {
  const int step = int(120 / (std::int64_t(n) + 1));
  const int reach = std::max({r.Width(), r.Height(), dc.DeviceWidth(), dc.DeviceHeight()}) + 2;
  for (int k = std::max(1, n - reach); k <= n; ++k) {
    const int i = n - k;
    dc.SetPen(Shade(colour, dark_top_left ? -k * step : k * step));
    dc.MoveTo(r.left + i, r.top + i);
    dc.LineTo(r.left + i, r.bottom - i);
    dc.MoveTo(r.left + i, r.top + i);
    dc.LineTo(r.right - i, r.top + i);
  }
  for (int k = std::max(1, n + 1 - reach); k <= n; ++k) {
    const int i = n + 1 - k;
    dc.SetPen(Shade(colour, dark_top_left ? k * step : -k * step));
    dc.MoveTo(r.left + i, r.bottom - i);
    dc.LineTo(r.right - i, r.bottom - i);
    dc.MoveTo(r.right - i, r.top + i);
    dc.LineTo(r.right - i, r.bottom - i + 1);
  }
}

// Outline and border of a block that lies at `box` in the picture; answers their width.
int DrawFrames(DeviceContext& dc, const CObjText& text, const Rect& box, int zoom) {
  int m = 0;
  if (text.outline_flag && text.outline_color >= 0) {
    dc.SetPen(static_cast<COLORREF>(text.outline_color));
    dc.FrameRectangle(box);
    m = 1;
  }
  const int b = CWndText::ScaledWidth(text.border_width, zoom);
  if (b > 0 && text.border_color >= 0) {
    const Rect r{box.left + m, box.top + m, box.right - m, box.bottom - m};
    const COLORREF colour = static_cast<COLORREF>(text.border_color);
    const std::uint32_t style = text.text_flags & kTextBorderStyleMask;
    if (style == 1 || style == 2) {
      DrawBevelFrame(dc, r, b, colour, style == 1);
    } else {
      dc.FillRect(Rect{r.left, r.top, r.right, r.top + b}, colour);
      dc.FillRect(Rect{r.left, r.top, r.left + b, r.bottom}, colour);
      dc.FillRect(Rect{r.left, r.bottom - b, r.right, r.bottom}, colour);
      dc.FillRect(Rect{r.right - b, r.top, r.right, r.bottom}, colour);
    }
    m += b;
  }
  return m;
}

}  // namespace

void CWndText::BuildBackground(int w, int h, const Rect& part) {
  CObjText& text = Text();
  const int pw = part.Width(), ph = part.Height();
  if (background_.IsEmpty() || background_.Width() != pw || background_.Height() != ph) {
    background_.Reset();
    if (!background_.Create(pw, ph)) return;
  }
  DeviceContext& dc = *background_.GetDC();
  if (text.fill_color == -1 || FlowsAround()) {
    CBmp& page = GetPage()->GetPageBuffer();
    const Rect place = PageRectOnPage();
    if (!page.IsEmpty()) page.DrawRect(dc, 0, 0, pw, ph, place.left + part.left, place.top + part.top);
  } else {
    dc.FillRect(Rect{0, 0, pw, ph}, static_cast<COLORREF>(text.fill_color));
  }
  DrawFrames(dc, text, Rect{0, 0, w, h}.Offset(-part.left, -part.top), Zoom());
}

void CWndText::UpdateWrapFrames() {
  if (!view_) return;
  view_->InvalidateObjFrames();
  CPlate* page = GetPage()->GetCurrentPage();
  if (FlowsAround() && page) {
    std::vector<CBaseObject*> objects;
    CollectPageObjects(*page, objects, 0);
    for (const CObjText::WrapFrame& frame : Text().WrapAroundObjects(objects, page)) {
      CWndObject* window = GetPage()->FindObjectWnd(frame.object);
      if (window && window->IsExcluded()) continue;
      const int zoom = Zoom();
      view_->PlaceObjFrame(frame.object->GetId(),
                           rt::Rect{frame.rect.left * zoom / 100, frame.rect.top * zoom / 100,
                                    frame.rect.right * zoom / 100, frame.rect.bottom * zoom / 100});
      if (window) window->SetBackgroundStale(true);
    }
  }
  view_->RemoveUnusedObjFrames();
}

void CWndText::GrabBackground() {
  CWndObject::GrabBackground();
  if (!GetPage()) return;
  UpdateWrapFrames();
  const Rect client = ClientRect();
  const int w = client.Width();
  const int h = client.Height();
  // Only what lies on the page is ever seen: the pictures hold that part alone, so a block of
  // any size costs the pixels the page shows.
  drawn_part_ = VisiblePart();
  if (w <= 0 || h <= 0 || drawn_part_.IsEmpty()) {
    background_.Reset();
    text_picture_.Reset();
    return;
  }
  BuildBackground(w, h, drawn_part_);
  const int inset = Inset();
  const int tw = w - 2 * inset;
  const int th = h - 2 * inset;
  if (tw <= 0 || th <= 0 || background_.IsEmpty()) {
    text_picture_.Reset();
    return;
  }
  const int view_width = std::max(1, tw - ScrollBarWidth());
  if (view_ && (view_->Width() != view_width || view_->Height() != th)) view_->SetSize(view_width, th);
  const Rect text_part = drawn_part_.Intersect(Rect::FromSize(inset, inset, tw, th));
  if (text_picture_.Width() != text_part.Width() || text_picture_.Height() != text_part.Height()) {
    text_picture_.Reset();
    if (text_part.IsEmpty() || !text_picture_.Create(text_part.Width(), text_part.Height())) return;
  }
  text_origin_ = {text_part.left, text_part.top};
}

void CWndText::Draw(DeviceContext& dc, int x, int y, bool force) {
  if (!DrawBlock(dc, x, y, force)) return;
  // The page's composition draws every window itself, the ones inside this block right after
  // it: drawn here as well, each level would draw all the levels inside it once more.
  if (GetPage() && GetPage()->IsComposing()) return;
  for (CWndObject* child : ChildWindows()) {
    if (child->IsExcluded()) continue;
    const Rect r = child->WindowRect();
    child->Draw(dc, x + r.left, y + r.top, false);
  }
}

bool CWndText::DrawBlock(DeviceContext& dc, int x, int y, bool force) {
  if (!CanDrawInto(force)) return false;
  if (IsBackgroundStale() || background_.IsEmpty() || text_picture_.IsEmpty() || drawn_part_ != VisiblePart())
    GrabBackground();
  if (background_.IsEmpty()) return false;
  background_.Draw(dc, x + drawn_part_.left, y + drawn_part_.top);
  if (HasTextKind() && Text().wide_text.empty()) return false;
  if (!view_ || text_picture_.IsEmpty()) return false;
  const int inset = Inset();
  // Where the text area's corner lies in the text picture.
  const int ox = inset - text_origin_.x, oy = inset - text_origin_.y;
  background_.DrawRect(*text_picture_.GetDC(), 0, 0, text_picture_.Width(), text_picture_.Height(),
                       text_origin_.x - drawn_part_.left, text_origin_.y - drawn_part_.top);
  // The view draws its own scroll offset.
  view_->Render(*text_picture_.GetDC(), ox, oy);
  if (ScrollBarWidth() > 0) {
    const Rect client = ClientRect();
    ScrollBar(client.Width() - 2 * inset, client.Height() - 2 * inset, {ox, oy}).Draw(*text_picture_.GetDC());
  }
  text_picture_.Draw(dc, x + text_origin_.x, y + text_origin_.y);
  return true;
}

void CWndText::PaintContent(DeviceContext& dc) {
  if (IsExcluded()) GrabBackground();
  // The windows inside paint themselves over it.
  DrawBlock(dc, 0, 0, true);
}

void CWndText::RenderObject(CWndPage* page, DeviceContext& dc, CCWObject& model, const CPlate& node, int x, int y) {
  auto* text = dynamic_cast<CObjText*>(&model);
  if (!text) return;
  const Rect place = [&] {
    const ObjectRect r = model.GetRect(&node);
    return Rect{r.left, r.top, r.right, r.bottom};
  }();
  const int w = place.Width();
  const int h = place.Height();
  if (w <= 0 || h <= 0) return;
  const int zoom = page ? page->GetZoom() : 100;

  rt::RichTextView view;
  std::string chosen;
  if (auto* live = page ? dynamic_cast<CWndText*>(page->FindObjectWnd(&model)) : nullptr; live && live->GetView()) {
    chosen = live->GetView()->GetBuffer();
  }
  // Only the part on the device or on the page (whose corner is at x, y) is drawn, through a
  // picture of that part: the device's size says nothing about a printer's logical page.
  const std::int64_t left = std::int64_t(x) + place.left, top = std::int64_t(y) + place.top;
  const Rect on_device = WithinReach(left, top, left + w, top + h);
  std::int32_t page_width = 0, page_height = 0;
  node.GetPageSize(page_width, page_height);
  const Rect seen = Rect{0, 0, dc.DeviceWidth(), dc.DeviceHeight()}.Union(
      WithinReach(x, y, std::int64_t(x) + page_width, std::int64_t(y) + page_height));
  const Rect part = (seen.IsEmpty() ? on_device : on_device.Intersect(seen)).Offset(-on_device.left, -on_device.top);
  if (part.IsEmpty()) return;
  const int pw = part.Width(), ph = part.Height();
  // Where the block's corner lies in the picture.
  const int ox = -part.left, oy = -part.top;
  CBmp picture;
  if (!picture.Create(pw, ph)) return;
  DeviceContext& pdc = *picture.GetDC();
  pdc.FillRect(Rect{0, 0, pw, ph}, 0xFFFFFF);
  if (text->fill_color == -1) {
    pdc.BitBlt(0, 0, pw, ph, dc, on_device.left + part.left, on_device.top + part.top, platform::SRCCOPY);
  } else {
    pdc.FillRect(Rect{0, 0, pw, ph}, static_cast<COLORREF>(text->fill_color));
  }
  DrawFrames(pdc, *text, Rect{ox, oy, ox + w, oy + h}, zoom);
  const int inset = ScaledWidth(text->GetInset(), zoom);

  const bool has_text_kind = (text->text_flags & kTextKindMask) != 0;
  if (!(has_text_kind && text->wide_text.empty())) {
    view.SetDefaultFont(PageDefaultFormat(&node));
    view.SetZoom(zoom);
    const std::string_view stored = text->text.View();
    if (!chosen.empty()) {
      view.SetBuffer(chosen);
    } else if (stored.starts_with("{\\rtf")) {
      view.SetBuffer(stored);
      if (!text->wide_text.empty() && text->wide_text != text->text.GetText()) view.ReplaceAllText(text->wide_text);
    } else {
      view.InsertText(text->wide_text.empty() ? text->text.GetText() : text->wide_text, 0);
    }
    const int bar = (text->text_flags & kTextScrolls) ? CTextScrollBar::kWidth : 0;
    view.SetSize(std::max(1, w - 2 * inset - bar), std::max(1, h - 2 * inset));
    if ((text->text_flags & kTextWrapsAroundObjects) != 0) {
      std::vector<CBaseObject*> objects;
      CollectPageObjects(node, objects, 0);
      for (const CObjText::WrapFrame& frame : text->WrapAroundObjects(objects, &node)) {
        view.PlaceObjFrame(frame.object->GetId(),
                           rt::Rect{frame.rect.left * zoom / 100, frame.rect.top * zoom / 100,
                                    frame.rect.right * zoom / 100, frame.rect.bottom * zoom / 100});
      }
    }
    const int saved = pdc.SaveDC();
    pdc.SelectClipRect(Rect{inset, inset, w - inset, h - inset}.Offset(ox, oy));
    view.Render(pdc, ox + inset, oy + inset);
    if (bar > 0) {
      const int right = w - inset;
      CTextScrollBar(Rect{std::max(inset, right - bar), inset, right, h - inset}.Offset(ox, oy), view.ContentHeight(),
                     view.Height(), 0)
          .Draw(pdc);
    }
    pdc.RestoreDC(saved);
  }
  picture.Draw(dc, on_device.left + part.left, on_device.top + part.top);
}
