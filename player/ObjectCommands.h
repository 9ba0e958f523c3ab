#pragma once
// What the executor does to title objects through their windows in a view: showing and
// hiding objects and groups, controlling playback, and the operations that only some kinds
// of window have (progress bars, radio buttons), which those kinds offer through the small
// interfaces below.

class CBaseObject;
class IActionView;

// Shows, hides or (with toggle) flips the object, or each member of a group in order.
void SetObjectVisibility(IActionView& view, CBaseObject* object, bool toggle, bool show);
// Plays, pauses, stops or (with toggle) flips playing and paused, for the object or each
// member of a form, object group or radio group.
void ControlObjectPlayback(IActionView& view, CBaseObject* object, bool toggle, bool play, bool pause);

// A progress bar's window.
class IProgressControl {
 public:
  virtual ~IProgressControl() = default;
  virtual void Step() = 0;
  virtual void SetValue(int value) = 0;
};

// A test timer's window: stops counting when the test's attempt ends.
class ITestTimerControl {
 public:
  virtual ~ITestTimerControl() = default;
  virtual void StopTimer() = 0;
};

// A radio button's window; the button stands for its object's name.
class IRadioControl {
 public:
  virtual ~IRadioControl() = default;
  virtual void SetChecked(bool checked) = 0;
};
