// The page's actions and triggers, leaving hides, mouse and key input, and the tab order.
#include "player/WndPage.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/KeyCodes.h"
#include "model/Plate.h"
#include "model/TitleData.h"
#include "model/TreeWalk.h"
#include "platform/win/Cursor.h"
#include "player/AppCommon.h"
#include "player/PageObjects.h"
#include "player/PageServices.h"
#include "player/WndObject.h"

namespace {

constexpr std::int32_t kLeavingKey = -1;  // trigger 8: the page is being left
constexpr std::int32_t kClosingKey = -2;  // trigger 8: the view is closing
constexpr std::int32_t kTabKeyCode = 224;

bool IsVisibilityItem(std::int32_t type) {
  return type == kActionShow || type == kActionHide || type == kActionToggleShow;
}

bool GoesToAPage(const CAction& action) {
  return action.main_item.action_type == kActionGoTo ||
         (action.HasElseItem() && action.ElseItem().action_type == kActionGoTo);
}

}  // namespace

bool CWndPage::FireActions(std::int32_t trigger, std::int32_t key, std::int32_t modifiers) {
  // The delayed-hides count is not reset here: a GoTo among the page's own actions may already
  // have started delayed hide effects, and the page change must wait for them. A build resets it.
  bool fired = false;
  bool goto_fired = false;
  // Whether the page has come round again in a run of page changes started by show actions.
  std::optional<bool> comes_round;
  // Posting never changes the page's actions; a sent request may (it runs at once), so the
  // list is walked by copy.
  const std::vector<CAction*> actions = actions_.actions;
  for (CAction* action : actions) {
    if (action->trigger == kTriggerHide) {
      const CWndObject* window = FindObjectWnd(action->GetParent());
      if (window && !window->IsShownState() &&
          std::find(hidden_on_leave_.begin(), hidden_on_leave_.end(), window) == hidden_on_leave_.end()) {
        continue;
      }
    }
    if (!ActionFiresFor(*action, trigger, key, modifiers)) continue;
    fired = true;
    if (action->delay > 0 && action->trigger != kTriggerTimer) {
      SetTimer(platform::TimerSpace::Action, action->GetId(), std::uint32_t(action->delay));
      if (action->trigger == kTriggerHide) ++delayed_hides_;
      continue;
    }
    if (action->trigger == kTriggerShow && action->main_item.action_type == kActionRunGroup) {
      SetTimer(platform::TimerSpace::Action, action->GetId(), 0);
      continue;
    }
    if (trigger == kTriggerShow && GoesToAPage(*action)) {
      if (!comes_round) comes_round = !NoteShowChange();
      if (*comes_round) {
        // Pages whose show actions go to each other would change for ever without painting,
        // taking input or closing: the next round waits for the event loop.
        SetTimer(platform::TimerSpace::Action, action->GetId(), kShowChangeRoundMs);
        continue;
      }
    }
    if (!windows_shown_ && PrefireVisibility(*action)) continue;
    if (action->main_item.action_type == kActionGoTo) goto_fired = true;
    RequestAction(MakeActionRecord(*action, false), trigger == kTriggerHide && key == kClosingKey);
  }
  if (goto_fired || (trigger == kTriggerHide && key == kLeavingKey)) {
    const std::size_t before = hiding_.size();
    const int delayed_before = delayed_hides_;
    if (current_page_) StartLeaveTransitions(*current_page_);
    fired |= hiding_.size() != before || delayed_hides_ != delayed_before;
  }
  return fired;
}

bool CWndPage::NoteShowChange() {
  // A timer fires once posted requests, input and paints are done: the run ends there.
  if (show_changes_.empty()) SetTimer(platform::TimerSpace::Fixed, kShowChangesTimer, 0);
  return show_changes_.insert(current_page_).second;
}

// Before the first paint, Show, Hide and Toggle Show only set the visible flag of their
// window, so the page appears with them applied. True when the request was replaced.
bool CWndPage::PrefireVisibility(const CAction& action) {
  CTitleData& title = action.GetTitle();
  CActionItem main = action.main_item;
  const CActionItem* item = &action.main_item;
  if (!main.conditions.Evaluate(title)) {
    if (!action.HasElseItem()) return false;
    item = &action.ElseItem();
  }
  if (!IsVisibilityItem(item->action_type)) return false;
  CWndObject* window = FindObjectWnd(item->target);
  if (!window) return false;
  if (item->action_type != kActionToggleShow) {
    window->SetVisibleFlag(item->action_type == kActionShow);
    return false;
  }
  window->SetVisibleFlag(!window->IsVisibleFlag());
  CActionItem turned = *item;
  turned.action_type = window->IsVisibleFlag() ? kActionShow : kActionHide;
  RequestAction(ActionRecord(turned, const_cast<CAction*>(&action)));
  return true;
}

void CWndPage::StartLeaveTransitions(CPlate& page) {
  for (CPlate* level : LevelsOfPage(page)) {
    for (const auto& child : level->Children()) StartLeaveTransitionsIn(*child);
  }
}

void CWndPage::StartLeaveTransitionsIn(CBaseObject& root) {
  WalkTree(root, [this](CBaseObject& object) {
    if (auto* content = dynamic_cast<CCWObject*>(&object)) {
      if (content->GetTransitionType(TransitionDirection::Out) != kTransitionNone) HideOnLeave(*content);
      return false;
    }
    const ObjectTag tag = object.GetTag();
    return tag == tags::FORM || tag == tags::OGRP || tag == tags::RGRP || tag == tags::OQST;
  });
}

void CWndPage::HideOnLeave(CCWObject& object) {
  CWndObject* window = FindObjectWnd(&object);
  if (!window || !window->IsShownState()) return;
  window->SetFlags(window->GetFlags() & ~CWndObject::kFlagShown);
  hidden_on_leave_.push_back(window);
  const std::int32_t delay = object.GetTransitionParam1(TransitionDirection::Out);
  if (delay > 0) {
    SetTimer(platform::TimerSpace::Action, object.GetId(), std::uint32_t(delay) * 100);
    ++delayed_hides_;
  } else {
    StartObjectTransition(false, *window);
  }
}

void CWndPage::StartTimerActions() {
  for (CAction* action : actions_.actions) {
    if (action->trigger != kTriggerTimer) continue;
    if (action->delay > 0) {
      SetTimer(platform::TimerSpace::Action, action->GetId(), std::uint32_t(action->delay));
    } else {
      const std::int32_t period = action->timer_period > 0 ? action->timer_period : 1000;
      SetTimer(platform::TimerSpace::Action, -action->GetId(), std::uint32_t(period));
    }
  }
}

void CWndPage::OnLButtonDown(const platform::MouseEvent&) {
  SetFocus();
  if (current_page_ && (actions_.trigger_mask & kPageMaskClick)) FireActions(kTriggerClick, 0, 0);
}

void CWndPage::OnLButtonDblClk(const platform::MouseEvent&) {
  if (current_page_ && (actions_.trigger_mask & kPageMaskDoubleClick)) FireActions(kTriggerDoubleClick, 0, 0);
}

void CWndPage::OnRButtonDown(const platform::MouseEvent&) {
  SetFocus();
  if (current_page_ && (actions_.trigger_mask & kPageMaskRightClick)) FireActions(kTriggerRightClick, 0, 0);
}

bool CWndPage::OnSetCursor() {
  // The window keeps its cursor across pages, so a page without click actions sets the arrow.
  if (!current_page_ || !current_page_->HasClickAction()) {
    SetCursor(platform::CursorShape::Arrow);
  } else {
    SetCursor(HasAppCommon() ? AppCommon().GetAppCursor(AppCursor::Link)
                             : platform::Cursor(platform::CursorShape::Hand));
  }
  return true;
}

namespace {

bool ActionKeyFor(int virtual_key, unsigned held, ActionKey& key) {
  const HeldModifiers modifiers{(held & platform::MOD_ALT) != 0, (held & platform::MOD_CONTROL) != 0,
                                (held & platform::MOD_SHIFT) != 0};
  return KeyCodeFromVirtualKey(std::uint32_t(virtual_key), modifiers, key);
}

}  // namespace

bool CWndPage::PreTranslateKeyDown(int virtual_key, unsigned modifiers) {
  // Firing only posts the actions: the window typed in has the key before any of them runs,
  // and a page change that then destroys it takes no key from under it.
  if (!current_page_ || !(actions_.trigger_mask & (kPageMaskKey | kPageMaskAnyKey))) return false;
  ActionKey key;
  if (ActionKeyFor(virtual_key, modifiers, key)) FireActions(kTriggerKey, key.code, key.modifiers);
  return false;
}

bool CWndPage::HasKeyAction(int virtual_key, unsigned modifiers) const {
  if (!current_page_ || !(actions_.trigger_mask & (kPageMaskKey | kPageMaskAnyKey))) return false;
  ActionKey key;
  if (!ActionKeyFor(virtual_key, modifiers, key)) return false;
  return std::any_of(actions_.actions.begin(), actions_.actions.end(), [&key](const CAction* action) {
    return ActionFiresFor(*action, kTriggerKey, key.code, key.modifiers);
  });
}

void CWndPage::FocusNextFormField(CWndObject* current, bool backwards) {
  if (current && (actions_.trigger_mask & kPageMaskKey)) {
    FireActions(kTriggerKey, kTabKeyCode, backwards ? kModifierShift : 0);
  }
  std::vector<CWndObject*> fields;
  for (const auto& window : windows_) {
    const CCWObject& model = *window->GetModelObject();
    if (model.GetObjectKind() == kObjectFormElement && IsTabbedFormTag(model.GetElementTag())) {
      fields.push_back(window.get());
    }
  }
  int index = -1;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] == current) index = int(i);
  }
  const int next = NextFormFieldIndex(int(fields.size()), current ? index : -1, backwards);
  if (next >= 0) fields[std::size_t(next)]->SetFocus();
}

bool CWndPage::OnQuestionObjectClick(CWndObject& window, int x, int y) {
  return PageQuestions().OnQuestionObjectClick(*this, window, x, y);
}

bool CWndPage::DragQuestionObject(CWndObject& window, int x, int y) {
  return PageQuestions().DragQuestionObject(*this, window, x, y);
}

bool CWndPage::DropQuestionObject(CWndObject& window, int x, int y) {
  return PageQuestions().DropQuestionObject(*this, window, x, y);
}

bool CWndPage::SetQuestionCursor(CWndObject& window) { return PageQuestions().SetQuestionCursor(*this, window); }

bool CWndPage::PairedDropPoint(const CBaseObject& item, platform::Point& centre) {
  return PageQuestions().PairedDropPoint(*this, item, centre);
}

void CWndPage::ShowQuestionFeedback(IQuestion& question) { PageQuestions().ShowQuestionFeedback(*this, question); }
