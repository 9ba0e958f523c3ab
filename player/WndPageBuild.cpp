// Changing pages: the checks and hide actions of leaving, the page transition, and the build.
#include "player/WndPage.h"

#include <algorithm>

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/ObjSimpleRecords.h"
#include "model/Plate.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "model/TreeWalk.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/UiServices.h"
#include "player/Bmp.h"
#include "player/ObjectFactory.h"
#include "player/PageBackground.h"
#include "player/PageHost.h"
#include "player/PageObjects.h"
#include "player/PageRender.h"
#include "player/PageServices.h"
#include "player/PlayerMessages.h"
#include "player/TransitionDraw.h"
#include "player/WndObject.h"

void CWndPage::SetPage(CPlate* page, bool force, bool skip_leave_checks) {
  // While a leave is pending, a request for another page only replaces the page to go to once the
  // leave ends; a request for the same page, or a forced one, ends the wait and goes on.
  if (leave_pending_) {
    if (page != pending_page_ && !force) {
      pending_page_ = page;
      return;
    }
    leave_pending_ = false;
  }
  // Asking again for the page already shown, with its picture drawn, only scrolls the host back to
  // the origin.
  if (page && page == current_page_ && !page_picture_->IsEmpty() && !force) {
    if (host_ && host_->ScrollPosition() != platform::Point{}) host_->ScrollTo({});
    return;
  }
  // True from the leaving checks means the change is refused or replaced by a posted submit, so
  // nothing is torn down.
  if (!skip_leave_checks && CheckLeavingTest(page)) return;
  if (platform::Window::Capture() == this) platform::Window::ReleaseCapture();
  if (!skip_leave_checks) {
    IPageQuestions& questions = PageQuestions();
    // Each question on the page gets its leaving feedback before hide actions run, and only when
    // the leaving checks were not skipped.
    for (CBaseObject* question : questions_) questions.ProcessFeedbackOnLeave(*this, questions.Question(*question));
  }
  // Object windows are disabled so the page takes no input while its hides play out. The target is
  // kept in pending_page_, where the leave will take it up.
  if (StartLeave()) {
    for (const auto& window : windows_) window->Enable(false);
    pending_page_ = page;
    // Only hide actions made the leave pend: with no delayed hide counted and no window in a hide
    // effect, navigation resumes here.
    if (delayed_hides_ == 0 && hiding_.empty()) ResumeNavigation();
    return;
  }
  // A page transition, when one starts, builds the page itself later; otherwise the page is built
  // now.
  if (StartPageTransition(page, force, skip_leave_checks)) return;
  BuildPage(page);
}

// True blocks the change. Only a current page inside a test is checked.
bool CWndPage::CheckLeavingTest(CPlate* page) {
  if (!current_page_) return false;
  CPlate* test = FindEnclosingTest(current_page_);
  if (!test) return false;
  // Leaving the test for another test or for no test: a test that draws pages, or a section that
  // draws random questions, is submitted first. submit_posted_ keeps a second request from posting
  // again until the next build clears it.
  if (test != FindEnclosingTest(page)) {
    const CPlate* section = FindEnclosingTestSection(current_page_);
    const bool draws = test->GetPagesToDraw() != 0 || (section && section->GetRandomQuestionCount() != 0);
    if (draws && !submit_posted_) {
      CActionItem submit;
      submit.action_type = kActionSubmitTest;
      submit.target = test;
      submit.target_id = test->GetId();
      RequestAction(ActionRecord(submit, test));
      submit_posted_ = true;
      return true;
    }
  }
  // Staying on the same page skips this. With all answers required, the first question with an
  // empty answer shows message 32041, from the title's own texts when it has one, and stops the
  // change.
  if (page != current_page_ && PageQuestions().MustAnswerAll(*test)) {
    for (CBaseObject* question : questions_) {
      if (!PageQuestions().Question(*question).HasEmptyAnswer()) continue;
      std::u16string text;
      if (!current_page_->GetTitle().MessageTexts().GetMessageText(32041, text)) text = LoadStringResource(32041);
      platform::ShowMessage(text, platform::MB_OK | platform::MB_ICONERROR | platform::MB_TOPMOST, 32041);
      return true;
    }
  }
  return false;
}

// Runs the hide actions and hide effects of leaving; true when the change must wait for them.
bool CWndPage::StartLeave() {
  // The mask is cleared so a second change during the wait does not fire the leave actions again.
  // -1 is the leaving key of FireActions.
  if (actions_.trigger_mask & kPageMaskLeave) {
    actions_.trigger_mask = 0;
    if (FireActions(kTriggerHide, -1, 0)) leave_pending_ = true;
  }
  for (CWndObject* window : showing_) window->StepTransition(true, true);
  showing_.clear();
  // Delayed hides still counting down, or hide effects still running, also make the change wait.
  if (delayed_hides_ > 0 || !hiding_.empty()) leave_pending_ = true;
  return leave_pending_;
}

// True when the change is taken over: by a running transition, or by a new one that builds the
// page when it ends.
bool CWndPage::StartPageTransition(CPlate* page, bool force, bool skip_leave_checks) {
  // A transition is running: the same target leaves it alone, another ends it and starts the
  // change again for the new target.
  if (page_effect_ != 0 && page_step_ <= page_steps_) {
    if (page == pending_page_) return true;
    EndPageTransition();
    SetPage(page, force, skip_leave_checks);
    return true;
  }
  // A transition needs an old picture to reveal the new page over, and no effect already set.
  if (!page || page_effect_ != 0 || page_picture_->IsEmpty()) return false;
  // Pages cannot fly: those effects draw nothing, and a random effect is a drawn one.
  const int effect = ResolvePageEffect(page->GetTransitionType());
  if (!IsDrawnEffect(effect)) return false;
  std::int32_t width = 0, height = 0;
  page->GetPageSize(width, height);
  if (width <= 0 || height <= 0) return false;
  auto rendering = std::make_unique<CBmp>();
  // Any failure here falls back to building the page at once.
  if (!rendering->Create(width, height) || !rendering->GetDC()) return false;
  pending_page_ = page;
  page_step_ = 0;
  page_effect_ = effect;
  // The duration is clamped to 1..10 and steps are 50 per unit below 11: duration 1 gives 500
  // steps, duration 10 gives 50.
  const int speed = std::clamp(page->GetTransitionDuration(), 1, 10);
  page_steps_ = 50 * (11 - speed);
  page_transition_state_ = &page->transition;
  // The old page stays as the learner saw it last: a movie's current picture goes into the page
  // picture before its view goes.
  compose_live_pictures_ = true;
  // Each visible window with a live picture has its place recomposed with compose_live_pictures_
  // set, so its current frame lands in the page picture before the windows are destroyed.
  for (const auto& window : windows_) {
    if (!window->ShowsLivePicture() || !window->IsVisible()) continue;
    const platform::Rect place = PageRectOf(*window);
    ComposePage(&place);
  }
  compose_live_pictures_ = false;
  DestroyObjectWindows();
  // The new page is rendered at its unzoomed size into a bitmap of its own.
  RenderPageToBitmap(*rendering->GetDC(), this, *page, width, height, 0, 0, true);
  page_transition_picture_ = std::move(rendering);
  const int zoom = GetZoom();
  // Sizes are scaled by the zoom percentage: 800 wide at zoom 150 gives 1200; only a changed size
  // resizes the view.
  if (width * zoom / 100 != page_width_ || height * zoom / 100 != page_height_) {
    page_width_ = width * zoom / 100;
    page_height_ = height * zoom / 100;
    ResizeForPageTransition();
  }
  SetTimer(platform::TimerSpace::Fixed, kTransitionTimer, kTransitionStepMs);
  transition_timer_ = true;
  return true;
}

// The window rect is read before and after placing, and the old picture is copied, because Create
// replaces the page picture's contents.
void CWndPage::ResizeForPageTransition() {
  // The new page is revealed over what the view showed: the old page where it stood, and
  // around it what the view shows around a page.
  const platform::Rect before = WindowRect();
  auto old_picture = std::make_unique<CBmp>();
  old_picture->Copy(*page_picture_);
  PlaceInHost(true);
  const platform::Rect after = WindowRect();
  page_picture_->Create(page_width_, page_height_);
  platform::DeviceContext* dc = page_picture_->GetDC();
  if (!dc) return;
  // The host's surround colour is masked to its low 24 bits; without a host the fill is grey.
  dc->FillRect({0, 0, page_width_, page_height_}, host_ ? host_->SurroundColor() & 0xFFFFFF : 0x808080);
  // The old page is offset by how far the window moved: a left edge going from 100 to 50 draws it
  // at x 50, where it stood before.
  if (!old_picture->IsEmpty()) old_picture->Draw(*dc, before.left - after.left, before.top - after.top);
}

void CWndPage::DestroyObjectWindows() {
  // The lists hold raw pointers to the windows, so they are emptied before the windows go.
  hidden_on_leave_.clear();
  showing_.clear();
  hiding_.clear();
  moving_.clear();
  sizing_.clear();
  // Inner windows first: an object inside another refers to its container.
  while (!windows_.empty()) {
    windows_.back()->Destroy();
    windows_.pop_back();
  }
}

void CWndPage::PlaceInHost(bool resize) {
  // Without a host, or inside a frame, the window is left where it is.
  if (!host_ || frame_) return;
  host_->SetScrollSizes({page_width_, page_height_});
  if (host_->ScrollPosition() != platform::Point{}) host_->ScrollTo({});
  const platform::Size client = host_->ClientSize();
  // A page narrower than the client is centred: client 1000 and page 800 give 100; a wider page
  // sits at 0 and scrolls.
  centring_ = {client.cx > page_width_ ? (client.cx - page_width_) / 2 : 0,
               client.cy > page_height_ ? (client.cy - page_height_) / 2 : 0};
  const platform::Point scroll = host_->ScrollPosition();
  // With resize the window is moved and sized to the page; otherwise only its position changes.
  if (resize) {
    Move(platform::Rect::FromSize(centring_.x - scroll.x, centring_.y - scroll.y, page_width_, page_height_));
  } else {
    SetPosition({centring_.x - scroll.x, centring_.y - scroll.y});
  }
}

void CWndPage::BuildPage(CPlate* page) {
  // Delays started for the page that goes end with it, so none of them acts on the next page
  // (whose inherited objects and actions carry the same ids).
  for (const CAction* action : actions_.actions) {
    KillTimer(platform::TimerSpace::Action, action->GetId());
    // Negated ids are the repeating timers of timer actions; positive ones are their delays.
    KillTimer(platform::TimerSpace::Action, -action->GetId());
  }
  // Object ids are the timers of delayed hide effects.
  for (const auto& window : windows_) KillTimer(platform::TimerSpace::Action, window->GetObjectId());
  delayed_hides_ = 0;
  actions_ = {};
  questions_.clear();
  previous_page_ = current_page_;
  current_page_ = page;
  pending_page_ = nullptr;
  background_picture_.reset();
  DestroyObjectWindows();
  // A finished page transition leaves the new page's rendering to be kept.
  std::unique_ptr<CBmp> rendering = std::move(page_transition_picture_);
  // Only a transition that was set leaves a rendering worth keeping; otherwise it is dropped.
  const bool transition_done = page_effect_ != 0;
  page_effect_ = 0;
  page_transition_state_ = nullptr;
  if (!transition_done || !rendering) rendering.reset();

  // The count tells a posted name request whether another build has come since.
  ++build_count_;
  if (page) {
    if (CPlate* test = FindEnclosingTest(page); test && PageQuestions().NeedsStudentName(*test)) {
      // The name is asked once the step that changes the page has returned: a dialog's nested
      // loop run from here would let queued requests change the page under this build.
      Post(kMsgAskStudentName, platform::WPARAM(build_count_), 0);
      return;
    }
  }
  FinishBuild(page, std::move(rendering));
}

// Ends a build that waited for the student's name; a refused name leaves the page empty.
void CWndPage::OnAskStudentName(std::uint64_t build) {
  // A later change of page has superseded the build that asked.
  if (build != build_count_ || !current_page_) return;
  CPlate* page = current_page_;
  CPlate* test = FindEnclosingTest(page);
  if (test && PageQuestions().NeedsStudentName(*test)) {
    // The handle is saved because the dialog may destroy this window; FromHandle then shows
    // whether it still exists.
    const platform::WindowHandle self = Handle();
    const bool given = PageQuestions().AskStudentName(*this);
    // The dialog's loop ran posted requests and timers meanwhile: this window may be gone, or
    // have moved on to another page.
    if (platform::Window::FromHandle(self) != this || build != build_count_) return;
    if (!given) {
      page_picture_->Reset();
      Invalidate();
      PageQuestions().StudentNameRefused(*this, *test);
      return;
    }
  }
  // The transition's rendering is not carried here, so the page is painted from scratch.
  FinishBuild(page, nullptr);
}

void CWndPage::FinishBuild(CPlate* page, std::unique_ptr<CBmp> rendering) {
  if (page) page->GetTitle().UpdatePageVariables(*page);
  ComputePageSize();
  if (!page) {
    ClearPage();
    return;
  }
  // A negative page height ends the build without a picture or windows.
  if (page_height_ < 0) return;
  // The rendering is used only when its size equals the zoomed page size.
  const bool kept = rendering && rendering->Width() == page_width_ && rendering->Height() == page_height_;
  if (!kept) {
    page_picture_->Reset();
    if (!PageFitsPicture() || !page_picture_->Create(page_width_, page_height_) || !page_picture_->GetDC()) {
      // Without its picture the page shows nothing, and the window takes none of the page's
      // size, which nothing could paint or picture.
      ClearPage();
      platform::ShowMessage(LoadStringResource(32325), platform::MB_OK | platform::MB_ICONERROR, 32325);
      return;
    }
  } else if (page_picture_->Width() != page_width_ || page_picture_->Height() != page_height_) {
    page_picture_->Create(page_width_, page_height_);
  }
  PlaceInHost(true);
  Show(true);
  const platform::COLORREF background = platform::COLORREF(page->GetBackgroundColor());
  if (kept) {
    rendering->Draw(*page_picture_->GetDC(), 0, 0);
  } else {
    PaintPageBackground(*page_picture_->GetDC(), platform::Rect::FromSize(0, 0, page_width_, page_height_), background,
                        nullptr);
  }
  // The background picture is kept for later recomposition; a kept rendering is not painted over.
  if (CRes* image = page->GetBackgroundImage()) {
    background_picture_ = std::make_unique<CBmp>();
    if (::LoadBackgroundPicture(*image, *background_picture_, true)) {
      ZoomPicture(*background_picture_, GetZoom());
      if (!kept) {
        PaintPageBackground(*page_picture_->GetDC(), platform::Rect::FromSize(0, 0, page_width_, page_height_),
                            background, background_picture_.get());
      }
    } else {
      background_picture_.reset();
    }
  }
  windows_shown_ = false;

  const std::vector<CBaseObject*> objects = CollectShownObjects(*page);
  // ComposePage returns at once while composition is off, so creating windows does not recompose
  // the page for each.
  composition_enabled_ = false;
  transition_timer_ = false;
  KillTimer(platform::TimerSpace::Fixed, kTransitionTimer);
  // A new page may post its own test submit.
  submit_posted_ = false;
  questions_ = CollectPageQuestions(objects);
  IPageQuestions& questions = PageQuestions();
  for (CBaseObject* question : questions_) questions.ResetInteraction(questions.Question(*question));
  // Every object is visited twice; which windows each pass yields is decided by
  // CollectWindowObjects.
  for (int pass = 0; pass < 2; ++pass) {
    for (CBaseObject* object : objects) CreateObjectWindows(*object, pass);
  }
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    // Text windows rebuild their texts once every window of the page exists.
    if (windows_[i]->GetObjectKind() == kObjectText) windows_[i]->Send(kMsgTextsRebuild, 0, 0);
  }
  // Timing starts only when the page holds exactly one question.
  if (questions_.size() == 1) questions.Question(*questions_.front()).StartTiming();
  composition_enabled_ = true;
  if (!kept) {
    ComposePage();
  } else {
    // The rendering the page came in with holds pictures of the movies, whose live windows
    // show them now over what lies behind them.
    for (const auto& window : windows_) {
      if (!window->ShowsLivePicture()) continue;
      const platform::Rect place = PageRectOf(*window);
      ComposePage(&place);
    }
  }

  SetFocus();
  CollectPageActions(*page, actions_);
  // Show and timer actions fire only after windows, picture and focus are in place.
  if (actions_.trigger_mask & kPageMaskShow) FireActions(kTriggerShow, 0, 0);
  if (actions_.trigger_mask & kPageMaskTimer) StartTimerActions();
  UpdateBackgroundSound();
  if (host_) {
    if (platform::Window* frame = host_->ParentFrame()) frame->Send(kMsgFitFrame, 0, 0);
    host_->ActionWindow().Post(kMsgPageChanged, reinterpret_cast<platform::WPARAM>(current_page_),
                               reinterpret_cast<platform::LPARAM>(frame_));
  }
  // With no current field no Tab key action fires and the first field is focused.
  FocusNextFormField(nullptr, false);
  for (CBaseObject* question : questions_) questions.Question(*question).ClearProcessed();
  Invalidate();
}

void CWndPage::CreateObjectWindows(CBaseObject& object, int pass) {
  std::vector<CCWObject*> models;
  CollectWindowObjects(object, pass, models);
  for (CCWObject* model : models) CreateObjectWnd(*model);
}

namespace {

// Objects whose windows show nothing until asked: audio without a visible controller, and
// the kinds of embedded web content that take no room.
bool DrawnAtCreation(const CCWObject& model) {
  if (model.GetObjectKind() == kObjectAudio) return model.IsVisual();
  if (model.GetObjectKind() == kObjectOther) {
    // A model of kind kObjectOther that is not a CObjOther gets -1 and counts as drawn.
    const auto* other = dynamic_cast<const CObjOther*>(&model);
    switch (other ? other->sub_kind : -1) {
      case 1:
      case 7:
      case 8:
      case 10:
      case 13: return false;
      default: return true;
    }
  }
  return true;
}

}  // namespace

// On failure the window is dropped and null returned; windows_ owns each window created.
CWndObject* CWndPage::CreateObjectWnd(CCWObject& model) {
  std::unique_ptr<CWndObject> window = MakeObjectWindow(model);
  if (!window || !window->Create(*this, model)) return nullptr;
  CWndObject* created = window.get();
  windows_.push_back(std::move(window));
  const bool inside = dynamic_cast<const CCWObject*>(model.GetParent()) != nullptr;
  const bool show_effect = model.GetTransitionType(TransitionDirection::In) != kTransitionNone;
  // Only top-level objects with no show effect that draw at creation go straight into the page
  // picture.
  if (!inside && !show_effect && DrawnAtCreation(model) && page_picture_->GetDC()) {
    const platform::Rect rect = PageRectOf(*created);
    created->Draw(*page_picture_->GetDC(), rect.left, rect.top, false);
  }
  return created;
}

void CWndPage::UpdateBackgroundSound() {
  CRes* sound = current_page_ ? current_page_->GetBackgroundSound() : nullptr;
  if (!sound) {
    if (sound_) sound_->Stop();
    sound_.reset();
    sound_resource_ = nullptr;
    return;
  }
  // The same sound on the next page keeps playing without a restart.
  if (sound_ && sound_resource_ == sound) return;
  if (sound_) sound_->Stop();
  sound_ = MakeBackgroundSound(*this);
  // When play fails the resource is forgotten, so the next call tries again.
  sound_resource_ = sound_->PlayLooping(*sound, sound->GetFullPath()) ? sound : nullptr;
}

void CWndPage::GoToObject(CBaseObject* node, bool force, CBaseObject* object, bool flag) {
  if (!node) return;
  // An action node stands for the object it belongs to.
  if (node->GetTag() == tags::ACTN) node = node->GetParent();
  if (!node) return;
  const ObjectTag tag = node->GetTag();
  if (dynamic_cast<CCWObject*>(node)) {
    SetPage(FindEnclosingPlate(node), false, false);
    if (force) ScrollToObject(node);
    return;
  }
  const auto is_group = [](ObjectTag tag) {
    return tag == tags::FORM || tag == tags::TRQG || tag == tags::OGRP || tag == tags::RGRP || tag == tags::OQST;
  };
  // For a group, unless flag is set, its page is shown; the walk then focuses its first visible
  // non-group window or goes to the page of a group that is a content object.
  if (is_group(tag)) {
    if (!flag) SetPage(FindEnclosingPlate(node), false, false);
    WalkTree(*node, [&](CBaseObject& member, CBaseObject* above) {
      if (!above) return true;
      if (!is_group(member.GetTag())) {
        if (CWndObject* window = FindObjectWnd(&member); window && window->IsVisible()) window->SetFocus();
        return false;
      }
      if (dynamic_cast<CCWObject*>(&member)) {
        SetPage(FindEnclosingPlate(&member), false, false);
        if (force) ScrollToObject(&member);
        return false;
      }
      return true;
    });
    return;
  }
  // Any other tree node except a question shows its first page, then scrolls to the given object
  // when forced.
  if (IsTreeNodeTag(tag) && tag != tags::QUST) {
    auto* plate = dynamic_cast<CPlate*>(node);
    if (!plate) return;
    SetPage(plate->GetFirstPage(), false, false);
    if (force && object) ScrollToObject(object);
  }
}
