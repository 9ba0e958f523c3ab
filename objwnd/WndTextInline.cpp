// Object windows placed inside a text block: the text keeps room for each in its layout and the
// window follows the place the layout gives it.
#include <algorithm>

#include "model/CWObject.h"
#include "model/ObjText.h"
#include "model/Plate.h"
#include "objwnd/WndText.h"
#include "platform/richtext/RichTextView.h"
#include "platform/win/Messages.h"
#include "player/WndObjectPage.h"

namespace rt = platform::richtext;
using platform::Rect;

namespace {

// Placements of inline windows run one at a time: moving a window makes the layout report again.
bool g_placing = false;

}  // namespace

// Linear search of the child windows for one whose object id equals the model's id; returns null
// when no child carries it.
CWndObject* CWndText::FindInlineWindow(const CCWObject& model) const {
  for (CWndObject* child : ChildWindows()) {
    if (child->GetObjectId() == model.GetId()) return child;
  }
  return nullptr;
}

// Same search by a bare id, as the layout's notifications report it.
CWndObject* CWndText::FindInlineWindow(int id) const {
  for (CWndObject* child : ChildWindows()) {
    if (child->GetObjectId() == id) return child;
  }
  return nullptr;
}

// Copies the child's rectangle on the page into its model, so the stored position follows wherever
// the layout put it; does nothing for a child without a model.
void CWndText::StoreInlinePlace(CWndObject& child) {
  CCWObject* model = child.GetModelObject();
  if (!model) return;
  const Rect r = child.PageRectOnPage();
  model->SetRect(ObjectRect{r.left, r.top, r.right, r.bottom});
}

// editing_ is forced true for the whole insertion and restored to its earlier value on both
// returns. When there is no view or the view refuses the window, the child is handed back to the
// page window (if there is a page) and false is returned.
bool CWndText::InsertInlineWindow(CWndObject* child, CCWObject* model) {
  if (!child || !model) return false;
  const bool was_editing = editing_;
  editing_ = true;
  model->SetContentFlags(model->GetContentFlags() & ~kContentInsideText);
  const Rect client = child->ClientRect();
  if (!view_ || !view_->InsertWindow(model->GetId(), client.Width(), client.Height())) {
    if (GetPage()) child->SetParent(&GetPage()->PageWindow());
    editing_ = was_editing;
    return false;
  }
  if (view_->WindowPos(model->GetId())) {
    const Rect own = WindowRect();
    std::int32_t page_width = CPlate::kDefaultPageWidth, page_height = CPlate::kDefaultPageHeight;
    if (GetPage() && GetPage()->GetCurrentPage()) GetPage()->GetCurrentPage()->GetPageSize(page_width, page_height);
    const Rect on_page = PageRectOnPage();
    // The text block is widened only when the child is wider than the block and the block ends
    // inside the page, and never past the page width. Example: child 500, block 300, page 400
    // gives a block 400 wide.
    if (client.Width() > own.Width() && on_page.right < page_width) {
      const int width = std::min<int>(client.Width(), page_width);
      Move(Rect::FromSize(own.left, own.top, width, own.Height()));
    }
    // Where the text's layout puts it (after a widening, the new layout).
    if (const auto place = view_->WindowPos(model->GetId())) {
      // Layout positions are inside the text's inset, so the inset is added to get window
      // coordinates.
      const int inset = Inset();
      child->Move(Rect::FromSize(place->x + inset, place->y + inset, client.Width(), client.Height()));
    }
  }
  StoreInlinePlace(*child);
  child->Invalidate();
  Invalidate();
  editing_ = was_editing;
  return true;
}

// Tells the layout the new size, then moves the child only if its laid-out position changed; the
// cached text picture is always dropped and the page under the text recomposed.
bool CWndText::MoveInlineWindow(CWndObject* child, int width, int height) {
  if (!child || !view_) return false;
  view_->SetWindowSize(child->GetObjectId(), width, height);
  if (const auto place = view_->WindowPos(child->GetObjectId())) {
    const int inset = Inset();
    const Rect r = child->WindowRect();
    if (place->x + inset != r.left || place->y + inset != r.top) {
      child->Move(Rect::FromSize(place->x + inset, place->y + inset, r.Width(), r.Height()));
      StoreInlinePlace(*child);
    }
  }
  text_picture_.Reset();
  Invalidate();
  RecomposeUnder(GetPageRect());
  return true;
}

// Only states 4 (allows drawing) and 3 (forbids it) change kFlagMayDraw; other states and unknown
// ids are ignored, and 1 is returned in every case.
platform::LRESULT CWndText::OnInlineState(int id, int state) {
  CWndObject* child = FindInlineWindow(id);
  if (child && (state == 3 || state == 4)) {
    const std::uint32_t flags = child->GetFlags();
    child->SetFlags(state == 4 ? flags | kFlagMayDraw : flags & ~kFlagMayDraw);
    Invalidate();
  }
  return 1;
}

platform::LRESULT CWndText::OnInlinePlaced(int id, platform::Point place) {
  // Moving the child below makes the layout report again and re-enter here; g_placing turns those
  // nested reports away with 0.
  if (g_placing || !IsVisible()) return 0;
  CWndObject* child = FindInlineWindow(id);
  if (!child) return 0;
  const int inset = Inset();
  const Rect old = child->WindowRect();
  const platform::Point target{place.x + inset, place.y + inset};
  if (old.left == target.x && old.top == target.y) return 0;
  g_placing = true;
  child->Move(Rect::FromSize(target.x, target.y, old.Width(), old.Height()));
  StoreInlinePlace(*child);
  // The child is marked excluded while the page under the text is recomposed and both backgrounds
  // are grabbed again; its earlier state is then restored and the page recomposed a second time.
  const bool excluded = child->IsExcluded();
  child->SetExcluded(true);
  RecomposeUnder(GetPageRect());
  background_.Reset();
  text_picture_.Reset();
  GrabBackground();
  child->GrabBackground();
  child->SetExcluded(excluded);
  RecomposeUnder(GetPageRect());
  Invalidate();
  g_placing = false;
  return 1;
}
