#pragma once
// The window that shows one page of the title: it builds the page's object windows, composes
// the page into an off-screen picture, runs the page's actions and timers, and changes pages
// with the checks, hide actions and transitions that leaving a page involves.
//
// Implementation by concern: WndPage.cpp (window, paint, messages), WndPageBuild.cpp
// (SetPage and the build), WndPageEvents.cpp (actions, triggers, input, tab order),
// WndPageTimers.cpp (timers, transitions, animations), WndPageCompose.cpp (composition).

#include "platform/win/Window.h"
#include "player/ActionRecord.h"
#include "player/PageActions.h"
#include "player/PageHistory.h"
#include "player/WndObjectPage.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

class CAction;
class CActionItem;
class CBaseObject;
class CBmp;
class CCWObject;
class CPlate;
class CTransition;
class CWndObject;
class IBackgroundSound;
class IPageHost;
class CVeltryView;

// What a page window answers to kMsgWhatAreYou: "PAGE".
inline constexpr std::uint32_t kPageWindowTag = 0x45474150;

class CWndPage : public platform::Window, public IWndObjectPage {
 public:
  // Timer ids of the page window's fixed timers.
  static constexpr int kTransitionTimer = 1;
  static constexpr int kAnimationTimer = -1;
  static constexpr int kTransitionStepMs = 10;
  // Ends a run of page changes started by show actions, once the event loop has had its turn.
  static constexpr int kShowChangesTimer = 2;
  // How long a page change that a show action starts waits when it comes round again.
  static constexpr std::uint32_t kShowChangeRoundMs = 10;

  CWndPage();
  ~CWndPage() override;

  // Creates the window as a child of the host's window for the page (which may be none).
  // The page is shown by SetPage. Message 32324 and false when the window cannot be made.
  bool Create(IPageHost& host, CPlate* page);
  // The same in a view, which then hosts the page window.
  bool Create(CVeltryView& view, CPlate* page);

  // Building and changing pages.
  void SetPage(CPlate* page, bool force, bool skip_leave_checks);
  void GoToObject(CBaseObject* node, bool force, CBaseObject* object, bool flag = false);
  void PushHistory();
  CPlate* PopHistory();
  const CPageHistory& History() const { return history_; }
  void ComputePageSize();
  // Recomposes the page picture (all of it without a rectangle) and repaints that part.
  void ComposePage(const platform::Rect* rect = nullptr) override;
  bool IsComposing() const override { return composing_; }
  bool ScrollToObject(const CBaseObject* model);
  void ResumeNavigation();
  bool HasPendingLeave() const;
  bool HasLeaveActions() const;
  // The view's size changed: the page is centred again.
  void OnViewSized();
  // The window inside the page that has the focus, or null.
  platform::Window* GetFocusWindow() const;

  // Object windows.
  CWndObject* CreateObjectWnd(CCWObject& model);
  CWndObject* FindObjectWnd(const CBaseObject* model) const override;
  CWndObject* FindObjectWnd(std::int32_t id) const;
  CWndObject* FindOverlappingWindow(const CWndObject* after, const CWndObject* self, const platform::Rect& rect) const;
  // The window after which an object window is placed; null for the top.
  CWndObject* GetZOrderAfter(const CWndObject* window) const;
  // In creation order, which is their z-order from bottom to top.
  const std::vector<std::unique_ptr<CWndObject>>& ObjectWindows() const override { return windows_; }

  // Actions, triggers and timers.
  bool FireActions(std::int32_t trigger, std::int32_t key, std::int32_t modifiers);
  void StartTimerActions();
  void StartObjectTransition(bool show, CWndObject& window);
  void StartObjectMove(const CBaseObject* model, int x, int y, int speed);
  void StartObjectSize(const CBaseObject* model, int width, int height, int speed);
  void FocusNextFormField(CWndObject* current, bool backwards) override;
  const std::vector<CAction*>& PageActions() const { return actions_.actions; }
  std::uint32_t TriggerMask() const { return actions_.trigger_mask; }
  // Whether a key action of the page (one for that key, or one for any key) fires for the key
  // with the modifiers (platform KeyModifier bits).
  bool HasKeyAction(int virtual_key, unsigned modifiers) const;

  // The page's questions as its object windows meet them (through the question service).
  bool OnQuestionObjectClick(CWndObject& window, int x, int y) override;
  bool DragQuestionObject(CWndObject& window, int x, int y) override;
  bool DropQuestionObject(CWndObject& window, int x, int y) override;
  bool SetQuestionCursor(CWndObject& window) override;
  bool PairedDropPoint(const CBaseObject& item, platform::Point& centre) override;
  void ShowQuestionFeedback(IQuestion& question) override;

  // Posts the request to the action window for this page window (sends it when `send`, so
  // that it runs at once unless the executor is busy).
  bool RequestAction(ActionRecord record, bool send = false) override;

  // State.
  platform::Window& PageWindow() override { return *this; }
  CPlate* GetCurrentPage() const override { return current_page_; }
  CPlate* GetPreviousPage() const { return previous_page_; }
  CPlate* GetPendingPage() const { return pending_page_; }
  CBaseObject* GetFrameNode() const { return frame_; }
  void SetFrameNode(CBaseObject* frame) { frame_ = frame; }
  IPageHost* Host() const { return host_; }
  platform::Window* ActionView() const;
  int GetZoom() const override;
  int GetPageWidth() const { return page_width_; }
  int GetPageHeight() const { return page_height_; }
  // The first paint of the built page has shown the object windows.
  bool WindowsShown() const override { return windows_shown_; }
  bool IsCompositionEnabled() const { return composition_enabled_; }
  bool IsLeavePending() const { return leave_pending_; }
  int DelayedHides() const { return delayed_hides_; }
  CBmp& GetPageBuffer() override { return *page_picture_; }
  // Where an object window lies on the page (its rectangle is in its container).
  platform::Rect PageRectOf(const CWndObject& window) const override;
  const std::vector<CBaseObject*>& Questions() const { return questions_; }
  // Hands the page's questions over and leaves it with none (a submitted test's questions).
  std::vector<CBaseObject*> TakeQuestions() { return std::exchange(questions_, {}); }
  // A page transition is being drawn.
  bool IsPageTransitionRunning() const { return page_effect_ != 0; }
  // A page transition, an object's show or hide transition, a Move To or a Size To runs, or
  // a page change waits for them.
  bool HasRunningTransitions() const {
    return page_effect_ != 0 || !showing_.empty() || !hiding_.empty() || !moving_.empty() || !sizing_.empty() ||
           leave_pending_;
  }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnPaint(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnLButtonDblClk(const platform::MouseEvent& event) override;
  void OnRButtonDown(const platform::MouseEvent& event) override;
  // Keys typed in the page or in its object windows fire its key actions before the window
  // typed in has them.
  bool PreTranslateKeyDown(int virtual_key, unsigned modifiers) override;
  void OnSetFocus(platform::Window* previous) override;
  bool OnSetCursor() override;
  void OnTimer(platform::TimerSpace space, int id) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  // Building (WndPageBuild.cpp).
  bool CheckLeavingTest(CPlate* page);
  bool StartLeave();
  bool StartPageTransition(CPlate* page, bool force, bool skip_leave_checks);
  void BuildPage(CPlate* page);
  // The rest of the build, once the learner's name is known where it is needed; `rendering`
  // is the new page's picture a finished page transition left.
  void FinishBuild(CPlate* page, std::unique_ptr<CBmp> rendering);
  void OnAskStudentName(std::uint64_t build);
  void DestroyObjectWindows();
  // The page window takes the size of the page a page transition reveals.
  void ResizeForPageTransition();
  // The window shows no page: no picture, and no room in its host.
  void ClearPage();
  // The page's size is one its picture can have.
  bool PageFitsPicture() const;
  void PlaceInHost(bool resize);
  void CreateObjectWindows(CBaseObject& object, int pass);
  void UpdateBackgroundSound();
  // Events (WndPageEvents.cpp).
  void StartLeaveTransitions(CPlate& node);
  void StartLeaveTransitionsIn(CBaseObject& object);
  void HideOnLeave(CCWObject& object);
  bool PrefireVisibility(const CAction& action);
  // Notes that the page's show actions change the page now; false when they already did since
  // the event loop last had its turn (the pages go round in a loop).
  bool NoteShowChange();
  // Timers (WndPageTimers.cpp).
  void OnTransitionTick();
  void OnAnimationTick();
  void OnActionTimer(int id);
  void StepPageTransition();
  void EndPageTransition();

  std::unique_ptr<IPageHost> own_host_;
  IPageHost* host_ = nullptr;
  std::vector<std::unique_ptr<CWndObject>> windows_;
  CPlate* pending_page_ = nullptr;
  CPlate* current_page_ = nullptr;
  CPlate* previous_page_ = nullptr;
  int page_width_ = 0;
  int page_height_ = 0;
  platform::Point centring_;
  bool windows_shown_ = false;
  CBaseObject* frame_ = nullptr;
  std::vector<CBaseObject*> questions_;
  std::unique_ptr<CBmp> page_picture_;
  std::unique_ptr<CBmp> background_picture_;
  std::unique_ptr<IBackgroundSound> sound_;
  const void* sound_resource_ = nullptr;  // the resource that plays
  PageActionSet actions_;
  bool composition_enabled_ = true;
  bool composing_ = false;
  // While set, composition draws the live pictures (ShowsLivePicture) into the page picture.
  bool compose_live_pictures_ = false;
  bool transition_timer_ = false;
  std::vector<CWndObject*> showing_;
  std::vector<CWndObject*> hiding_;
  std::vector<CWndObject*> moving_;
  std::vector<CWndObject*> sizing_;
  // Windows whose hide effect leaving the page has started: their hide actions still run.
  std::vector<const CWndObject*> hidden_on_leave_;
  bool submit_posted_ = false;
  int delayed_hides_ = 0;
  bool leave_pending_ = false;
  CPageHistory history_;
  // The page transition being drawn: effect, step of steps, the new page's rendering.
  int page_effect_ = 0;
  int page_step_ = 0;
  int page_steps_ = 0;
  std::unique_ptr<CBmp> page_transition_picture_;
  CTransition* page_transition_state_ = nullptr;
  bool keep_transition_picture_ = false;
  // Counts the builds, so that a name dialog posted by one is dropped once another has begun.
  std::uint64_t build_count_ = 0;
  // The pages whose show actions changed the page since the event loop last had its turn.
  std::unordered_set<const CPlate*> show_changes_;
};
