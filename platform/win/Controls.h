#pragma once
// Native controls as child windows: edit fields, list boxes, drop-down lists, radio buttons and
// check boxes. A control tells its parent window what the learner did by WM_COMMAND, with the
// control id in the low word of wparam and the notification in the high word, as the desktop
// platform's controls do: EN_CHANGE after every change of an edit's text (also a programmatic
// one, except for multi-line edits), LBN_SELCHANGE and CBN_SELENDOK only for the learner's
// choices, BN_CLICKED for a click. Radio buttons and check boxes never change their state by
// themselves: the parent checks them. Typed keys are pre-translated (Window::PreTranslateKeyDown)
// by the control and the windows around it before the control has them.

#include "platform/win/GdiTypes.h"
#include "platform/win/Window.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class DeviceContext;

inline constexpr std::uint32_t WM_DRAWITEM = 0x002B;
inline constexpr std::uint32_t WM_HSCROLL = 0x0114;
inline constexpr std::uint32_t WM_VSCROLL = 0x0115;
// The wparam of WM_HSCROLL and WM_VSCROLL from a scroll bar control: its new position is read
// from the bar.
inline constexpr WPARAM SB_THUMBPOSITION = 4;

enum ControlNotification : std::uint32_t {
  BN_CLICKED = 0,
  LBN_SELCHANGE = 1,
  CBN_SELENDOK = 9,
  // The learner dragged an item of an LBS_DRAGREORDER list to another place.
  LBN_DRAGMOVED = 0x0101,
  EN_CHANGE = 0x0300,
};

enum ControlStyle : std::uint32_t {
  ES_MULTILINE = 0x4,
  ES_PASSWORD = 0x20,
  ES_AUTOHSCROLL = 0x80,
  ES_READONLY = 0x800,
  ES_WANTRETURN = 0x1000,
  LBS_MULTIPLESEL = 0x8,
  LBS_EXTENDEDSEL = 0x800,
  LBS_DRAGREORDER = 0x100000,  // the learner may drag items to another place in the list
  CBS_DROPDOWNLIST = 0x3,
  BS_PUSHBUTTON = 0x0,
  BS_DEFPUSHBUTTON = 0x1,
  BS_CHECKBOX = 0x2,
  BS_RADIOBUTTON = 0x4,
  BS_OWNERDRAW = 0xB,
  BS_TYPEMASK = 0xF,
  BS_LEFTTEXT = 0x20,
};

inline WPARAM MakeCommandParam(int id, std::uint32_t code) {
  return (WPARAM(code & 0xFFFF) << 16) | WPARAM(id & 0xFFFF);
}
inline int CommandId(WPARAM wparam) { return int(wparam & 0xFFFF); }
inline std::uint32_t CommandCode(WPARAM wparam) { return std::uint32_t((wparam >> 16) & 0xFFFF); }

// What an owner-drawn button's parent gets with WM_DRAWITEM (wparam the control id, lparam a
// pointer to this): the device context and rectangle to draw the button in.
struct DrawItemInfo {
  DeviceContext* dc = nullptr;
  Rect item;
  bool checked = false;
  int control_id = 0;
};

class Control : public Window {
 public:
  Control();
  ~Control() override;

  void SetFont(const LogFont& font);
  // The family the control's text is drawn in ("Liberation Sans" for "Arial").
  std::u16string FontFamily() const;
  // Text and back colour of edits and lists, text colour of buttons; -1 for the platform's own.
  void SetColors(COLORREF text, COLORREF back);
  // The control's picture with its top-left corner at (x, y), as the control paints itself.
  void Print(DeviceContext& dc, int x, int y);

  struct Native;

 protected:
  // The child window over `rect` that the kind's native widget then fills.
  bool CreateNative(Window& parent, const Rect& rect, int id, std::uint32_t style, bool takes_focus = true);
  void OnSize(Size size) override;
  void OnParentMoved() override;
  void OnDestroy() override;
  Native* native() const { return native_.get(); }

 private:
  friend struct Native;
  std::unique_ptr<Native> native_;
};

class EditControl : public Control {
 public:
  // ES_ styles; the text limit starts at 30000 characters.
  bool Create(Window& parent, const Rect& rect, int id, std::uint32_t style);
  // Line breaks of a multi-line edit read as CR LF and may be written as CR LF, CR or LF.
  std::u16string GetText() const;
  void SetText(const std::u16string& text);
  // At most that many characters typed (0: no limit of its own); text the program sets may be
  // longer.
  void SetLimitText(int limit);
  // Selects from start to end (-1: the end of the text); a start of -1 removes the selection
  // and leaves the caret. The caret is then scrolled into view.
  void SetSel(int start, int end);
  bool HasSelection() const;
  // The lines as the control shows them, a multi-line edit wrapping long lines at its width;
  // an empty control has one empty line.
  int GetLineCount() const;
  std::u16string GetLine(int index) const;
};

// A text that the learner reads: it wraps at the control's width, a line feed breaks a line,
// and it never takes the focus.
class StaticControl : public Control {
 public:
  bool Create(Window& parent, const Rect& rect, int id, const std::u16string& text);
  void SetText(const std::u16string& text);
  std::u16string GetText() const;
};

class ListBoxControl : public Control {
 public:
  // LBS_ styles: several items may be selected with LBS_MULTIPLESEL or LBS_EXTENDEDSEL.
  bool Create(Window& parent, const Rect& rect, int id, std::uint32_t style);
  void ResetContent();
  int AddString(const std::u16string& text);
  // Inserts before `index` (-1 or the count: at the end); the new item's index, -1 on failure.
  int InsertString(int index, const std::u16string& text);
  // Removes the item; the number of items left, -1 for a bad index.
  int DeleteString(int index);
  int GetCount() const;
  std::u16string GetText(int index) const;
  // A number the program keeps with an item; it moves with the item (0 until set).
  bool SetItemData(int index, std::intptr_t data);
  std::intptr_t GetItemData(int index) const;
  // The first item after `start` (going round to the top; -1 searches from the top) whose
  // text equals the text ignoring case; -1 when none.
  int FindStringExact(int start, const std::u16string& text) const;
  // Lists of several selected items: index -1 selects or clears every item.
  void SetSel(int index, bool selected);
  bool GetSel(int index) const;
  // Lists of one selected item: -1 selects none.
  void SetCurSel(int index);
  int GetCurSel() const;
};

class ComboBoxControl : public Control {
 public:
  // A drop-down list (CBS_DROPDOWNLIST): the learner picks one of the items.
  bool Create(Window& parent, const Rect& rect, int id, std::uint32_t style);
  void ResetContent();
  int AddString(const std::u16string& text);
  int GetCount() const;
  std::u16string GetText(int index) const;
  int FindStringExact(int start, const std::u16string& text) const;
  void SetCurSel(int index);
  int GetCurSel() const;
};

class ButtonControl : public Control {
 public:
  // BS_CHECKBOX, BS_RADIOBUTTON or BS_OWNERDRAW, with BS_LEFTTEXT for the text on the left, or a
  // push button (BS_PUSHBUTTON, BS_DEFPUSHBUTTON), which has no checked state. An ampersand in
  // the caption marks a mnemonic; "&&" shows one ampersand.
  bool Create(Window& parent, const Rect& rect, int id, std::uint32_t style, const std::u16string& caption);
  void SetCheck(bool checked);
  bool GetCheck() const;
  void SetText(const std::u16string& caption);
  std::u16string GetText() const;
};

// A scroll bar: the learner drags its thumb, clicks its arrows or its track, or turns the wheel
// over it, and every change of position the learner makes tells the parent by WM_VSCROLL or
// WM_HSCROLL (wparam SB_THUMBPOSITION, lparam the bar's handle). It never takes the focus.
class ScrollBarControl : public Control {
 public:
  // As broad as the platform's scroll bars (SM_CXVSCROLL, SM_CYHSCROLL).
  static constexpr int kBreadth = 17;

  bool Create(Window& parent, const Rect& rect, int id, bool vertical);
  // Positions run from 0 to `maximum`; `page` is what the track moves, `line` what an arrow moves.
  void SetRange(int maximum, int page, int line);
  void SetPos(int position);
  int GetPos() const;
};

}  // namespace platform
