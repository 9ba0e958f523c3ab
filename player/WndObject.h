#pragma once
// The base of every object window: the child window of a page window that shows one content
// object. It turns mouse input into the object's triggers, shows and hides the object with
// delays and transitions, animates Move To and Size To, and declares the operations through
// which the executor, the page window and the renderer act on any object.
//
// Transitions and animations never block: the page window steps them every 10 ms from its
// own timers (PrepareTransition / StepTransition, StartMoveTo / StepMoveTo, StartSizeTo /
// StepSizeTo). Delays are window timers of the object window: fixed timers 0 (show) and 1
// (hide), and action timers whose ids are action ids. All of them, and every request queued
// for the window, go when the window is destroyed.
//
// Implementation by concern: WndObject.cpp (creation, operations, placement),
// WndObjectShow.cpp (show, hide, triggers, timers), WndObjectTransition.cpp (show and hide
// transitions), WndObjectMove.cpp (Move To and Size To), WndObjectInput.cpp (mouse and keys).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win/DeviceContext.h"
#include "platform/win/Window.h"
#include "player/Bmp.h"

class CAction;
class CActionItem;
class CBaseObject;
class CCWObject;
class CPlate;
class CRes;
class CTransition;
class CVariable;
class CWndPage;
class IWndObjectPage;
struct ObjectRect;

// A title's positions and sizes may be any int32. Windows keep their edges within this reach,
// far beyond any page, so that what they compute from them (offsets, zoom, borders, margins)
// stays an int; every pixel a page shows stays where it was.
constexpr std::int64_t kEdgeReach = std::int64_t(1) << 22;
int EdgeWithinReach(std::int64_t edge);
platform::Rect WithinReach(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
// A stored rectangle offset by (x, y), within that reach.
platform::Rect PlacedWithinReach(const ObjectRect& r, int x, int y);

// The status word of the WM_SHOWWINDOW an object window sends itself.
enum ShowWindowStatus : std::int32_t {
  kShowStatusShown = 6666,          // shown: runs the show actions
  kShowStatusHidden = 6767,         // now hidden: runs the hide actions
  kShowStatusHideRequested = 6868,  // to be hidden by its hide transition
};

// Keys an object window passes on to its page window: WM_KEYDOWN (virtual key; repeat and
// flags as the desktop platform packs them).
inline constexpr std::uint32_t kMsgObjectKeyDown = 0x0100;

class CWndObject : public platform::Window {
 public:
  using platform::Window::Show;

  // Fixed timers of the window (platform::TimerSpace::Fixed).
  static constexpr int kShowDelayTimer = 0;
  static constexpr int kHideDelayTimer = 1;
  // The effect value while a Move To or Size To runs.
  static constexpr int kMoveEffect = 31;
  // Flag bits.
  static constexpr std::uint32_t kFlagShown = 0x1;
  static constexpr std::uint32_t kFlagMayDraw = 0x2;
  // Trigger mask bits beyond 1 << trigger.
  static constexpr std::uint32_t kMaskShowEffect = 0x20;
  static constexpr std::uint32_t kMaskHideEffect = 0x100;

  CWndObject();
  ~CWndObject() override;

  // The common part of every kind's creation, once the kind has sized the model. Message 32324
  // and false when the window cannot be made.
  bool Create(IWndObjectPage& page, CCWObject& model);

  // A rectangle of that size at the page's insertion point, fitted into the page: shrunk
  // (resizable objects, keeping proportions when the model keeps its aspect) or moved.
  platform::Rect FitRectInPage(int width, int height) const;

  std::int32_t GetObjectKind() const;
  std::int32_t GetObjectId() const;
  CCWObject* GetModelObject() const { return model_; }
  platform::Window* GetContainerWnd() const { return container_; }
  IWndObjectPage* GetPage() const { return page_; }
  CWndObject* GetContainerObjectWnd() const { return container_object_; }

  // The operations every kind may give a meaning; the base does what the comments say.
  virtual bool Play() { return false; }
  virtual bool Stop() { return false; }
  virtual void Show();
  virtual void Hide();
  // Visible flag on, window shown, the page recomposed under it; true.
  virtual bool ShowNow();
  virtual bool IsPlaying() { return false; }
  // True when the kind's drawing needs the page behind it.
  virtual bool IsTransparent() { return false; }
  // True when the kind's paint covers the whole window with pixels that do not depend on where
  // the window is (an opaque picture): moved, the window then takes its pixels along.
  virtual bool PaintsWholeWindow() { return false; }
  virtual void GotoFrame(int /*frame*/) {}
  virtual void Forward() {}
  virtual void Back() {}
  virtual void TGotoLabel(const std::u16string& /*target*/, const std::u16string& /*label*/) {}
  virtual bool Pause() { return false; }
  virtual void SetVariable(const std::u16string& /*name*/, const std::u16string& /*value*/) {}
  virtual void GetVariable(const std::u16string& /*name*/, CVariable* /*variable*/) {}
  // Draws the object with its top-left corner at (x, y). Kinds draw only while kFlagMayDraw
  // is set and, without force, skip a hidden window unless the page is not painted yet and the
  // visible flag is set (CanDrawInto says so).
  virtual void Draw(platform::DeviceContext& /*dc*/, int /*x*/, int /*y*/, bool /*force*/) {}
  // Copies the page behind the object from the page picture.
  virtual void GrabBackground() { background_stale_ = false; }
  // Whether the window shows a picture of its own that changes without the page picture (a
  // Flash movie's live control): the page picture holds what lies behind it, and its picture
  // only when a page transition is to start from the page picture (Draw forced).
  virtual bool ShowsLivePicture() const { return false; }
  // The window's rectangle in its container, or the model's on the current page before the
  // window exists.
  virtual platform::Rect GetPageRect() const;
  virtual void ShowVariable(CVariable* /*variable*/) {}
  virtual void ChangeContents(CRes* /*resource*/) {}
  virtual void AdjustToSize() {}
  virtual void ResetValue() {}
  virtual bool InsertInlineWindow(CWndObject* /*window*/, CCWObject* /*model*/) { return false; }
  virtual bool MoveInlineWindow(CWndObject* /*window*/, int /*width*/, int /*height*/) { return false; }
  // Text blocks: the learner's selection, and the main frame's edit commands (Copy) sent to it.
  virtual bool HasSelection() const { return false; }
  virtual void SendEditCommand(int /*id*/) {}
  // A press handed on by a window that lies over this one (a text flowing around it).
  void HandleLButtonDown(const platform::MouseEvent& event) { OnLButtonDown(event); }
  virtual void CallFunction(const std::u16string& /*name*/, const std::u16string& /*argument*/, CVariable* /*result*/) {
  }

  // Whether the model has an effect for showing (or hiding).
  bool HasEffect(bool show) const;
  // The window's rectangle in page coordinates, also for an object inside another object.
  platform::Rect PageRectOnPage() const;
  // The part of the client area that pictures of the window hold, in client coordinates: one
  // the size of the page (the window's where smaller) that covers all of the window that lies
  // on the page; empty when none does; the whole client area for a window without a page.
  platform::Rect VisiblePart() const;

  // Whether Draw should draw now (see Draw).
  bool CanDrawInto(bool force) const;

  // Triggers and actions.
  void FireTrigger(std::int32_t trigger, std::int32_t status);
  // A form element's change actions, then those of its form or radio group.
  void FireChangeActions();
  std::uint32_t GetTriggerMask() const { return trigger_mask_; }

  // Show and hide transitions, stepped by the page window.
  bool NeedsShowTransition() const;
  bool NeedsHideTransition(bool exact) const;
  void PrepareTransition(bool show);
  // One step (or, with finish, the end); true while the transition goes on.
  bool StepTransition(bool show, bool finish);

  // Move To and Size To, stepped by the page window every 10 ms.
  void StartMoveTo(int x, int y, int speed);
  void StartSizeTo(int width, int height, int speed);
  bool StepMoveTo(bool finish);
  bool StepSizeTo(bool finish);

  // The file's modification time differs from the stamp (which then takes it).
  static bool HasFileChanged(const std::string& path, std::int64_t* stamp);

  // The model's rectangle on the page, offset by (x, y), as a black-framed white box: the
  // drawing of objects that have nothing else to draw.
  static void DrawObjectPlaceholder(IWndObjectPage* page, platform::DeviceContext& dc, const CCWObject& model,
                                    const CPlate* page_node, int x, int y);
  // That box in `box`: white, framed in black.
  static void DrawPlaceholderBox(platform::DeviceContext& dc, const platform::Rect& box);
  // Draws an object without a live window, for kinds that have no drawing of their own yet.
  static void RenderObject(IWndObjectPage* page, platform::DeviceContext& dc, const CCWObject& model,
                           const CPlate* page_node, int x, int y);

  // State.
  bool IsExcluded() const { return excluded_; }
  void SetExcluded(bool excluded) { excluded_ = excluded; }
  bool IsVisibleFlag() const { return visible_; }
  void SetVisibleFlag(bool visible) { visible_ = visible; }
  bool IsShownState() const { return (flags_ & kFlagShown) != 0; }
  std::uint32_t GetFlags() const { return flags_; }
  void SetFlags(std::uint32_t flags) { flags_ = flags; }
  int GetEffect() const { return effect_; }
  int GetStep() const { return step_; }
  int GetSteps() const { return steps_; }
  const platform::Rect& GetCurrentRect() const { return current_rect_; }
  const platform::Rect& GetTargetRect() const { return target_rect_; }
  CBmp& GetTransitionPicture() { return transition_picture_; }
  bool HasTransitionPicture() const { return !transition_picture_.IsEmpty(); }
  bool IsBackgroundStale() const { return background_stale_; }
  void SetBackgroundStale(bool stale) { background_stale_ = stale; }
  bool HasNaturalSize() const { return natural_size_; }
  void SetNaturalSize(bool natural) { natural_size_ = natural; }
  void SetArrowCursor(bool arrow) { arrow_cursor_ = arrow; }
  bool IsMouseInside() const { return mouse_inside_; }
  // Windows of objects placed inside this one (not owned).
  const std::vector<CWndObject*>& ChildWindows() const { return children_; }
  void AddChildWindow(CWndObject* child) { children_.push_back(child); }

 protected:
  // Kinds paint their content here; the base paints black. While a drawn hide transition runs
  // the window shows its transition instead.
  virtual void PaintContent(platform::DeviceContext& dc);

  void OnPaint(platform::DeviceContext& dc) final;
  void OnDestroy() override;
  void OnMove(platform::Point position) override;
  void OnMouseMove(const platform::MouseEvent& event) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnLButtonUp(const platform::MouseEvent& event) override;
  void OnLButtonDblClk(const platform::MouseEvent& event) override;
  void OnRButtonDown(const platform::MouseEvent& event) override;
  bool OnSetCursor() override;
  void OnKeyDown(const platform::KeyEvent& event) override;
  void OnSetFocus(platform::Window* previous) override;
  void OnCaptureLost(platform::Window* next) override;
  void OnTimer(platform::TimerSpace space, int id) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

  // The model's rectangle on the current page, at its run-time position and size when a
  // Move To or Size To has changed them.
  platform::Rect ModelRect() const;
  // The modification time last seen of the object's file (see HasFileChanged).
  std::int64_t& FileStamp() { return file_stamp_; }
  // Recomposes the page under a rectangle given in the container's coordinates.
  void RecomposeUnder(const platform::Rect& rect);
  // A rectangle in the container's coordinates, in the page's.
  platform::Rect OnPage(const platform::Rect& rect) const;
  // Draws the composed page behind the window at the client area's origin, as if the window
  // were not there (nothing before the page is composed).
  void DrawPageBehind(platform::DeviceContext& dc) const;
  // After a trigger fired at least one action (a text window then clears its selection).
  virtual void OnActionsFired(std::int32_t /*trigger*/) {}
  // Called from OnCreate by a kind whose content cannot be loaded: the window is destroyed and
  // Create answers false without a message of its own (the loader has shown why).
  void FailCreation();

 private:
  IWndObjectPage* QuestionPage() const;
  void OnShowWindow(bool shown, std::int32_t status);
  void PostTransitionRequest(bool show);
  void RunActions(std::int32_t trigger);
  void PostAction(const CAction& action);
  int ChooseEffect(bool show);
  int Speed(bool show) const;
  void PlaceFly(bool show, int effect);
  void StepFly(bool show);
  void DrawRevealStep(bool show);
  void DrawRevealOnLowerWindows(const CTransition& start);
  void EndRevealOnLowerWindows();
  void EndShow();
  void EndHide();
  void MoveWindowTo(const platform::Rect& rect);
  void ShowChildren(bool show);
  void StartAnimation(const platform::Rect& target, int speed);
  bool StepAnimation(bool size, bool finish);
  // Recomposes the page under a window just shown (in its container's coordinates), with what
  // the windows inside it left to it.
  void RecomposeShown(const platform::Rect& rect);
  // Recomposes what a step of moving or sizing uncovered and covered, and places the window.
  void MoveStep(const platform::Rect& old, bool mark_model, bool size = false);
  void WriteBackGeometry();

  bool excluded_ = false;
  bool visible_ = false;
  bool creation_failed_ = false;
  IWndObjectPage* page_ = nullptr;
  platform::Window* container_ = nullptr;
  CWndObject* container_object_ = nullptr;
  CCWObject* model_ = nullptr;
  std::vector<CWndObject*> children_;
  // While Show shows the windows inside: the page area they leave to this window's own
  // recomposition (page coordinates).
  bool showing_children_ = false;
  platform::Rect shown_inside_;
  bool mouse_inside_ = false;
  bool arrow_cursor_ = false;
  std::uint32_t trigger_mask_ = 0;
  std::int64_t file_stamp_ = 0;
  int saved_left_ = -1;
  int saved_top_ = -1;
  int saved_width_ = -1;
  int saved_height_ = -1;
  platform::Rect current_rect_;
  platform::Rect target_rect_;
  std::uint32_t flags_ = kFlagMayDraw;
  int effect_ = 0;
  int step_ = 0;
  int steps_ = 0;
  // Speed, number of steps, total x and y change, x and y remainder of a Move To or Size To.
  int move_speed_ = 0;
  int move_steps_ = 0;
  int move_dx_ = 0;
  int move_dy_ = 0;
  int move_rx_ = 0;
  int move_ry_ = 0;
  // Effects chosen at random stay with the window.
  int chosen_show_effect_ = 0;
  int chosen_hide_effect_ = 0;
  CBmp transition_picture_;
  // What the window shows while a drawn hide transition uncovers the page behind it.
  CBmp hide_picture_;
  // The part of the client area both pictures hold: what lies on the page of an object larger
  // than the page, else all of it.
  platform::Rect transition_part_;
  bool hiding_drawn_ = false;
  // What the window shows while an object above it is revealed over it: its own look with the
  // revealed parts drawn in, over the part of it that lies on the page (under_reveal_part_).
  CBmp under_reveal_;
  platform::Rect under_reveal_part_;
  bool under_reveal_active_ = false;
  bool background_stale_ = false;
  bool natural_size_ = true;
};
