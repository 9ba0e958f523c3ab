/*
 * Carries out the executor's show, hide, playback, transition and progress-bar actions on title
 * objects by finding, in the view, the window that shows each object. Visibility and playback walk
 * the object's tree. Members with a group tag get true back from the visitor. Every other member
 * is acted on through its content window and gets false. Each Run function turns an ActionContext
 * into one of these calls with fixed flags. An object with no content window in the view is
 * skipped without error.
 */
#include "player/ObjectCommands.h"

#include "model/BaseObject.h"
#include "model/CWObject.h"
#include "model/TreeWalk.h"
#include "player/ActionExecutor.h"
#include "player/ActionExecutorSteps.h"
#include "player/ActionExecutorView.h"
#include "player/WndObject.h"
#include "player/WndPage.h"

namespace {

// Tags that visibility passes over instead of acting on; this set adds two tags that playback acts
// on directly.
bool IsVisibilityGroup(ObjectTag tag) {
  return tag == tags::TRQG || tag == tags::FORM || tag == tags::OGRP || tag == tags::RGRP || tag == tags::OQST;
}

// The smaller group set for playback: a TRQG or OQST member is acted on itself.
bool IsPlaybackGroup(ObjectTag tag) { return tag == tags::FORM || tag == tags::OGRP || tag == tags::RGRP; }

// The window of a content object, and the page window that holds it.
CWndObject* ContentWindow(IActionView& view, CBaseObject* object, CWndPage** holder = nullptr) {
  // Only content objects have a window; for anything else the view is not asked and the holder is
  // left as the caller set it.
  if (!dynamic_cast<CCWObject*>(object)) return nullptr;
  CWndPage* page_window = nullptr;
  CWndObject* window = view.FindObjectWindow(object, &page_window);
  if (holder) *holder = page_window;
  return window;
}

void SetWindowVisibility(IActionView& view, CBaseObject& object, bool toggle, bool show) {
  CWndObject* window = ContentWindow(view, &object);
  if (!window) return;
  // With toggle the show argument is ignored: a visible window is hidden and a hidden one shown.
  if (toggle) show = !window->IsVisible();
  if (show) {
    window->Show();
  } else {
    window->Hide();
  }
}

void ControlWindowPlayback(IActionView& view, CBaseObject& object, bool toggle, bool play, bool pause) {
  CWndObject* window = ContentWindow(view, &object);
  if (!window) return;
  // Toggle wins over play, and play over pause; all three false means stop, which is how RunStop
  // asks for it.
  if (toggle) {
    if (window->IsPlaying()) {
      window->Pause();
    } else {
      window->Play();
    }
  } else if (play) {
    window->Play();
  } else if (pause) {
    window->Pause();
  } else {
    window->Stop();
  }
}

void StartTransition(ActionContext& c, bool show) {
  CWndPage* holder = c.page_window;
  if (CWndObject* window = ContentWindow(c.view, c.item.target, &holder)) {
    // The transition runs on the page window the view reports as holding the object; without one,
    // nothing starts.
    if (holder) holder->StartObjectTransition(show, *window);
  }
}

}  // namespace

void SetObjectVisibility(IActionView& view, CBaseObject* object, bool toggle, bool show) {
  if (!object) return;
  WalkTree(
      *object,
      [&](CBaseObject& member) {
        if (IsVisibilityGroup(member.GetTag())) return true;
        SetWindowVisibility(view, member, toggle, show);
        return false;
      },
      [&](CBaseObject& member) {
        // Only group members are looked at here, and only those for which ActionFlows reports a
        // matching-choice area.
        if (!IsVisibilityGroup(member.GetTag())) return;
        // The pairing lines of a matching question follow its choices.
        if (std::optional<platform::Rect> area = ActionFlows().MatchingChoiceArea(member)) {
          CWndPage* holder = nullptr;
          for (const auto& each : member.Children()) {
            // The first child with a content window gives the page window to recompose.
            // Non-content children leave holder null, so the loop goes on.
            if (ContentWindow(view, each.get(), &holder)) break;
          }
          // No child is shown in a page window, so the active page window recomposes the area
          // instead.
          if (!holder) holder = view.GetActivePageWnd();
          if (holder) holder->ComposePage(&*area);
        }
      });
}

void ControlObjectPlayback(IActionView& view, CBaseObject* object, bool toggle, bool play, bool pause) {
  if (!object) return;
  WalkTree(*object, [&](CBaseObject& member) {
    if (IsPlaybackGroup(member.GetTag())) return true;
    ControlWindowPlayback(view, member, toggle, play, pause);
    return false;
  });
}

void RunPlay(ActionContext& c) { ControlObjectPlayback(c.view, c.item.target, false, true, false); }
void RunStop(ActionContext& c) { ControlObjectPlayback(c.view, c.item.target, false, false, false); }
void RunPause(ActionContext& c) { ControlObjectPlayback(c.view, c.item.target, false, false, true); }
void RunTogglePlay(ActionContext& c) { ControlObjectPlayback(c.view, c.item.target, true, false, false); }
void RunShow(ActionContext& c) { SetObjectVisibility(c.view, c.item.target, false, true); }
void RunHide(ActionContext& c) { SetObjectVisibility(c.view, c.item.target, false, false); }
void RunToggleShow(ActionContext& c) { SetObjectVisibility(c.view, c.item.target, true, false); }
void RunShowTransition(ActionContext& c) { StartTransition(c, true); }
void RunHideTransition(ActionContext& c) { StartTransition(c, false); }

void RunStepProgress(ActionContext& c) {
  auto* model = dynamic_cast<CCWObject*>(c.item.target);
  // Only a progress-bar object qualifies, and its window must also implement IProgressControl;
  // otherwise the step is dropped.
  if (!model || model->GetObjectKind() != kObjectProgressBar) return;
  if (auto* bar = dynamic_cast<IProgressControl*>(ContentWindow(c.view, model))) bar->Step();
}

void RunSetProgress(ActionContext& c) {
  auto* model = dynamic_cast<CCWObject*>(c.item.target);
  if (!model || model->GetObjectKind() != kObjectProgressBar) return;
  auto* bar = dynamic_cast<IProgressControl*>(ContentWindow(c.view, model));
  if (!bar) return;
  // The new value comes from NumberFrom, given the item's variable, expression and number.
  bar->SetValue(NumberFrom(c.title, c.item.variable, c.item.x_expression, c.item.x_number));
}
