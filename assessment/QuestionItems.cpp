/*
 * Handles the learner's side of matching and drag-and-drop questions on a page window. In
 * matching, a click selects an item and draws an XOR frame around it. A click on the other side
 * starts a blink timer; when OnTimer sees it fire, FinishPairing links the two choices and draws
 * the line between them. A drag-and-drop item is moved from OnClick through OnDrag to OnDrop,
 * snapping to a drop point within kSnapDistance. Both paths store the answer with
 * StoreMatchingAnswer and then show immediate feedback. The pairings_ map, keyed by question, and
 * the single drag_ carry state between calls; ResetLayout and Forget clear it.
 */
#include "assessment/QuestionItems.h"

#include <cstdlib>

#include "assessment/ObjQuestion.h"
#include "assessment/QuestionFeedback.h"
#include "model/CWObject.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/GdiTypes.h"
#include "player/AppCommon.h"
#include "player/Bmp.h"
#include "player/PageHost.h"
#include "player/WndObject.h"
#include "player/WndPage.h"

namespace {

// Frames and lines are drawn with an XOR pen in this colour, so drawing the same shape twice
// removes it again.
constexpr platform::COLORREF kPairingColour = platform::RGB(255, 255, 0);
constexpr int kPairingPenWidth = 2;

// Without the app-wide cursors, Drag falls back to size-all and every other cursor to a hand.
platform::Cursor ItemCursor(AppCursor which) {
  if (HasAppCommon()) return AppCommon().GetAppCursor(which);
  return which == AppCursor::Drag ? platform::CursorShape::SizeAll : platform::CursorShape::Hand;
}

// Zoom is a percentage; the multiply is done in 64 bits so large coordinates cannot overflow, e.g.
// 250 at zoom 150 gives 375, and -5 at zoom 50 gives -2 because division truncates toward zero.
int Scale(int value, int zoom) { return int(std::int64_t(value) * zoom / 100); }

platform::Rect Zoomed(const CWndPage& page, const ObjectRect& rect) {
  const int zoom = page.GetZoom();
  return {Scale(rect.left, zoom), Scale(rect.top, zoom), Scale(rect.right, zoom), Scale(rect.bottom, zoom)};
}

platform::Rect ItemBounds(const CWndPage& page, const CQuestionChoice& choice, bool right_side) {
  return Zoomed(page, choice.GetBounds(right_side, page.GetCurrentPage()));
}

// Draws into the page buffer, and does nothing when the buffer has no device context; the
// invalidated area is grown by 2 on each side to cover the pen width.
void XorFrame(CWndPage& page, const platform::Rect& rect) {
  platform::DeviceContext* dc = page.GetPageBuffer().GetDC();
  if (!dc) return;
  const int previous = dc->SetROP2(platform::R2_XORPEN);
  dc->SetPen(kPairingColour, kPairingPenWidth);
  dc->FrameRectangle(rect);
  dc->SetROP2(previous);
  page.InvalidateRect({rect.left - 2, rect.top - 2, rect.right + 2, rect.bottom + 2});
}

// From the middle of the left item's right edge to the middle of the right item's left edge,
// both rectangles already enlarged by 2.
void XorLine(CWndPage& page, const CQuestionChoice& left, const CQuestionChoice& right) {
  platform::DeviceContext* dc = page.GetPageBuffer().GetDC();
  if (!dc) return;
  const platform::Rect from = ItemBounds(page, left, false);
  const platform::Rect to = ItemBounds(page, right, true);
  // E.g. a left rectangle {10,20,110,60} starts the line at (110,40).
  const platform::Point start{from.right, (from.top + from.bottom) / 2};
  const platform::Point end{to.left, (to.top + to.bottom) / 2};
  const int previous = dc->SetROP2(platform::R2_XORPEN);
  dc->SetPen(kPairingColour, kPairingPenWidth);
  dc->MoveTo(start.x, start.y);
  dc->LineTo(end.x, end.y);
  dc->SetROP2(previous);
  // Only the line's bounding box, grown by 2, is repainted.
  page.InvalidateRect({std::min(start.x, end.x) - 2, std::min(start.y, end.y) - 2, std::max(start.x, end.x) + 2,
                       std::max(start.y, end.y) + 2});
}

// Moves an item window so that its top-left corner lies at a point of the page picture.
void PlaceWindow(CWndPage& page, CWndObject& window, platform::Point top_left) {
  platform::Point origin;
  // Window positions are relative to the container when there is one, so the container's page
  // offset is subtracted from the target point.
  if (const CWndObject* container = window.GetContainerObjectWnd()) {
    const platform::Rect outer = page.PageRectOf(*container);
    origin = {outer.left, outer.top};
  }
  window.SetPosition({top_left.x - origin.x, top_left.y - origin.y});
  window.GrabBackground();
  window.Invalidate();
}

platform::Point Centre(const platform::Rect& rect) {
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

bool IsPairingQuestion(const CObjQuestion& question) { return question.Form() == AnswerForm::kPairs; }

}  // namespace

// Only pairs-form questions are searched, and the first one with a choice owning the model object
// wins. The object is on the right side when it is the right object, or the right text when there
// is no right object.
CQuestionItems::Found CQuestionItems::FindItem(CWndPage& page, CWndObject& window) {
  const CBaseObject* model = window.GetModelObject();
  if (!model) return {};
  for (CBaseObject* object : page.Questions()) {
    auto* question = dynamic_cast<CObjQuestion*>(object);
    if (!question || !IsPairingQuestion(*question)) continue;
    if (CQuestionChoice* choice = question->FindChoiceByObject(model)) {
      const bool right = choice->right_object == model || (!choice->right_object && choice->right_text_object == model);
      // A drag-and-drop question moves the items themselves, never a right-hand side.
      if (question->type == kQuestionDragDrop && right) return {};
      return {question, choice, right};
    }
  }
  return {};
}

platform::Point CQuestionItems::TargetPoint(CWndPage& page, const CObjQuestion& question,
                                            const CQuestionChoice& choice) {
  ObjectRect area;
  // Without a drop-area object the default ObjectRect is used as the base; e.g. area left 100,
  // drop_x 30 and zoom 200 give x 260.
  if (const auto* drop_area = dynamic_cast<const CCWObject*>(question.drop_area_object)) {
    area = drop_area->GetRect(page.GetCurrentPage());
  }
  const int zoom = page.GetZoom();
  return {Scale(area.left + choice.drop_x, zoom), Scale(area.top + choice.drop_y, zoom)};
}

CQuestionChoice* CQuestionItems::TargetNear(CWndPage& page, const CObjQuestion& question,
                                            const CQuestionChoice& dragged, platform::Point centre) {
  for (const auto& target : question.Choices()) {
    // Targets already holding another dragged item are skipped, so each target takes at most one
    // item; the first target within kSnapDistance on both axes wins, and the limit is exclusive.
    if (target->reverse_partner && target->reverse_partner != &dragged) continue;
    const platform::Point point = TargetPoint(page, question, *target);
    if (std::abs(centre.x - point.x) < kSnapDistance && std::abs(centre.y - point.y) < kSnapDistance) {
      return target.get();
    }
  }
  return nullptr;
}

bool CQuestionItems::OnClick(CWndPage& page, CWndObject& window, int x, int y) {
  // A drag left over from another page is discarded before this click is handled.
  if (drag_ && drag_->page != &page) drag_.reset();
  const Found found = FindItem(page, window);
  if (!found.question) return false;
  if (found.question->type == kQuestionMatching) {
    ClickMatching(page, found);
  } else if (!drag_) {
    StartDrag(page, window, found, x, y);
  }
  return true;
}

void CQuestionItems::ClickMatching(CWndPage& page, const Found& found) {
  CObjQuestion& question = *found.question;
  // operator[] creates the entry on first use; while it blinks, further clicks on this question
  // are ignored until the timer finishes the pairing.
  Pairing& pairing = pairings_[&question];
  if (pairing.blinking) return;
  pairing.page = &page;
  CQuestionChoice* selected = question.selected_choice;
  const auto frame = [&](const CQuestionChoice& choice, bool right) {
    const platform::Rect rect = ItemBounds(page, choice, right);
    XorFrame(page, rect);
    pairing.frames.push_back(rect);
  };
  const auto blink = [&] {
    pairing.blinking = true;
    page.SetTimer(platform::TimerSpace::Action, question.GetId(), kBlinkMs);
  };
  // The first click selects the choice and its side (1 right, 0 left) and frames it.
  if (!selected) {
    question.selected_choice = found.choice;
    question.selected_side = found.right_side ? 1 : 0;
    frame(*found.choice, found.right_side);
    question.processed = false;
    return;
  }
  const bool selected_right = question.selected_side != 0;
  // A click on the opposite side orders the pair by side; e.g. a selected left item and a clicked
  // right item give left = selected, right = clicked.
  if (found.right_side != selected_right) {
    selected->pending_partner = found.choice;
    pairing.left = selected_right ? found.choice : selected;
    pairing.right = selected_right ? selected : found.choice;
    pairing.unselect = false;
    frame(*found.choice, found.right_side);
    blink();
    question.processed = false;
  } else if (found.choice == selected) {
    selected->pending_partner = selected;
    pairing.left = pairing.right = selected;
    pairing.unselect = true;
    blink();
  } else {
    // Another item on the same side moves the selection; drawing the old frames again erases them.
    for (const platform::Rect& rect : pairing.frames) XorFrame(page, rect);
    pairing.frames.clear();
    question.selected_choice = found.choice;
    frame(*found.choice, found.right_side);
  }
}

// The timer id is the question id, and it is handled only when that question has a blinking
// pairing on this page; the timer is killed first so it fires once.
bool CQuestionItems::OnTimer(CWndPage& page, int id) {
  for (CBaseObject* object : page.Questions()) {
    auto* question = dynamic_cast<CObjQuestion*>(object);
    if (!question || question->GetId() != id) continue;
    const auto found = pairings_.find(question);
    if (found == pairings_.end() || found->second.page != &page || !found->second.blinking) continue;
    page.KillTimer(platform::TimerSpace::Action, id);
    FinishPairing(page, *question, found->second);
    return true;
  }
  return false;
}

void CQuestionItems::FinishPairing(CWndPage& page, CObjQuestion& question, Pairing& pairing) {
  for (const platform::Rect& rect : pairing.frames) XorFrame(page, rect);
  CQuestionChoice* left = pairing.left;
  CQuestionChoice* right = pairing.right;
  const bool selected_right = question.selected_side != 0;
  // The lines the two choices had: the left one's to its partner, the right one's from its
  // reverse partner (the same line when they were already paired with each other).
  CQuestionChoice* old_right = pairing.unselect && selected_right ? nullptr : left->partner;
  CQuestionChoice* old_left = pairing.unselect && !selected_right ? nullptr : right->reverse_partner;
  if (old_right) XorLine(page, *left, *old_right);
  // When the choices were already paired with each other, old_left's line is the one just erased,
  // so it is skipped to keep a second XOR from drawing it back.
  if (old_left && !(old_left == left && old_right == right)) XorLine(page, *old_left, *right);
  if (old_right) old_right->reverse_partner = nullptr;
  if (old_left) old_left->partner = nullptr;
  if (!pairing.unselect) {
    left->partner = right;
    right->reverse_partner = left;
    // The new line is drawn after both old lines are erased.
    XorLine(page, *left, *right);
  }
  left->pending_partner = right->pending_partner = nullptr;
  question.selected_choice = nullptr;
  question.selected_side = 0;
  // pairing refers into pairings_, so it must not be used after this erase.
  pairings_.erase(&question);
  // The answer is stored before the feedback is chosen, since that choice reads the question's
  // answer.
  question.StoreMatchingAnswer();
  ShowQuestionFeedback(page, question);
}

void CQuestionItems::StartDrag(CWndPage& page, CWndObject& window, const Found& found, int x, int y) {
  // The offset is the click point inside the window, kept so the window follows the pointer
  // without jumping. The window is captured and excluded from composition, and the page under it
  // is recomposed.
  drag_ = Drag{&page, &window, found.question, found.choice, {x, y}};
  found.question->selected_choice = found.choice;
  window.SetCapture();
  window.SetCursor(ItemCursor(AppCursor::Drag));
  window.SetExcluded(true);
  const platform::Rect under = page.PageRectOf(window);
  page.ComposePage(&under);
}

bool CQuestionItems::OnDrag(CWndPage& page, CWndObject& window, int x, int y) {
  // Events for another window or page are claimed only when that window belongs to a pairs
  // question.
  if (!drag_ || drag_->window != &window || drag_->page != &page) return FindItem(page, window).question != nullptr;
  const platform::Rect rect = page.PageRectOf(window);
  // The window-relative x and y are turned into page coordinates.
  const platform::Point pointer{rect.left + x, rect.top + y};
  if (IPageHost* host = page.Host()) {
    const platform::Rect placed = page.WindowRect();
    const platform::Point in_view{pointer.x + placed.left, pointer.y + placed.top};
    const platform::Size client = host->ClientSize();
    const platform::Point scroll = host->ScrollPosition();
    // Each auto-scroll step is 1% of the page size, at least 1, e.g. 8 for a width of 800, taken
    // when the pointer is at or past the view's edge; the new position is clamped at 0 but not at
    // the far end.
    const int line_x = std::max(1, page.GetPageWidth() / 100);
    const int line_y = std::max(1, page.GetPageHeight() / 100);
    platform::Point to = scroll;
    if (in_view.x <= 0) to.x -= line_x;
    if (in_view.x >= client.cx) to.x += line_x;
    if (in_view.y <= 0) to.y -= line_y;
    if (in_view.y >= client.cy) to.y += line_y;
    if (to != scroll) host->ScrollTo({std::max(0, to.x), std::max(0, to.y)});
  }
  const platform::Point top_left{pointer.x - drag_->offset.x, pointer.y - drag_->offset.y};
  PlaceWindow(page, window, top_left);
  const platform::Point centre{top_left.x + rect.Width() / 2, top_left.y + rect.Height() / 2};
  // The snap test uses the window's centre, and the cursor shows Page while over a free target.
  const bool over_target = TargetNear(page, *drag_->question, *drag_->choice, centre) != nullptr;
  window.SetCursor(ItemCursor(over_target ? AppCursor::Page : AppCursor::Drag));
  return true;
}

bool CQuestionItems::OnDrop(CWndPage& page, CWndObject& window, int /*x*/, int /*y*/) {
  if (!drag_ || drag_->window != &window || drag_->page != &page) return FindItem(page, window).question != nullptr;
  // Capture is released only when this window holds it.
  if (platform::Window::Capture() == &window) platform::Window::ReleaseCapture();
  CObjQuestion& question = *drag_->question;
  CQuestionChoice& dragged = *drag_->choice;
  const platform::Rect rect = page.PageRectOf(window);
  CQuestionChoice* target = TargetNear(page, question, dragged, Centre(rect));
  if (target) {
    const platform::Point point = TargetPoint(page, question, *target);
    // A snapped window is centred on the target point; otherwise it returns to its model
    // rectangle.
    PlaceWindow(page, window, {point.x - rect.Width() / 2, point.y - rect.Height() / 2});
  } else if (const auto* item = dynamic_cast<const CCWObject*>(window.GetModelObject())) {
    const platform::Rect home = Zoomed(page, item->GetRect(page.GetCurrentPage()));
    PlaceWindow(page, window, {home.left, home.top});
  }
  // The partner becomes the target, or null when there is none, which unpairs the item; any other
  // choice that still names the dragged one as reverse partner is cleared.
  dragged.partner = target;
  for (const auto& choice : question.Choices()) {
    if (choice.get() != target && choice->reverse_partner == &dragged) choice->reverse_partner = nullptr;
  }
  if (target) target->reverse_partner = &dragged;
  window.SetExcluded(false);
  const platform::Rect under = page.PageRectOf(window);
  page.ComposePage(&under);
  drag_.reset();
  question.selected_choice = nullptr;
  question.StoreMatchingAnswer();
  ShowQuestionFeedback(page, question);
  // Marked unprocessed so that processing the question gives its feedback again.
  question.processed = false;
  return true;
}

bool CQuestionItems::OnSetCursor(CWndPage& page, CWndObject& window) {
  const Found found = FindItem(page, window);
  if (!found.question) return false;
  if (found.question->type == kQuestionDragDrop) {
    // Drag-and-drop items show Drag while any drag is active and DragItem otherwise; matching
    // items show Link.
    window.SetCursor(ItemCursor(drag_ ? AppCursor::Drag : AppCursor::DragItem));
  } else {
    window.SetCursor(ItemCursor(AppCursor::Link));
  }
  return true;
}

void CQuestionItems::DrawLines(CWndPage& page) {
  for (CBaseObject* object : page.Questions()) {
    const auto* question = dynamic_cast<const CObjQuestion*>(object);
    if (!question || question->type != kQuestionMatching) continue;
    for (const auto& choice : question->Choices()) {
      const CQuestionChoice* partner = choice->partner;
      if (!partner) continue;
      // When windows are shown, a line is drawn only if both item windows exist and are visible;
      // the item object is preferred to the item text, and the right object to the right text.
      if (page.WindowsShown()) {
        const CBaseObject* left = choice->item_object ? choice->item_object : choice->item_text_object;
        const CBaseObject* right = partner->right_object ? partner->right_object : partner->right_text_object;
        const CWndObject* left_window = page.FindObjectWnd(left);
        const CWndObject* right_window = page.FindObjectWnd(right);
        if (!left_window || !right_window || !left_window->IsVisibleFlag() || !right_window->IsVisibleFlag()) continue;
      }
      // Lines are XOR-drawn, so a second call with unchanged pairings erases them.
      XorLine(page, *choice, *partner);
    }
  }
}

void CQuestionItems::ResetLayout(CWndPage& page, CObjQuestion& question) {
  // All pairing links are cleared, and drag-and-drop items go back to their model rectangles and
  // rejoin composition.
  for (const auto& choice : question.Choices()) choice->partner = choice->reverse_partner = nullptr;
  if (question.type == kQuestionDragDrop) {
    for (const auto& choice : question.Choices()) {
      const auto* item = dynamic_cast<const CCWObject*>(choice->item_object);
      CWndObject* window = item ? page.FindObjectWnd(item) : nullptr;
      if (!window) continue;
      const platform::Rect home = Zoomed(page, item->GetRect(page.GetCurrentPage()));
      PlaceWindow(page, *window, {home.left, home.top});
      window->SetExcluded(false);
    }
  } else if (question.type == kQuestionMatching) {
    // Matching lines live in the page buffer, so the page is recomposed and updated.
    page.ComposePage();
    page.Update();
  }
  // Any active drag is ended, even one belonging to another question.
  if (drag_) {
    if (platform::Window::Capture() == drag_->window) platform::Window::ReleaseCapture();
    drag_->window->SetCursor(ItemCursor(AppCursor::Drag));
    drag_.reset();
  }
  pairings_.erase(&question);
  question.selected_choice = nullptr;
}

// Only the pairing state, and the drag when it belongs to this question, are dropped; the choices'
// partner links stay as they are.
void CQuestionItems::Forget(const CObjQuestion& question) {
  pairings_.erase(&question);
  if (drag_ && drag_->question == &question) drag_.reset();
}
