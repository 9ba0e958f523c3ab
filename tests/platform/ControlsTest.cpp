// The native controls: what they tell their parent, what they hold, and the keys they let a
// subclass take first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QWidget>

#include <functional>
#include <memory>

#include "platform/win/Bitmap.h"
#include "platform/win/Controls.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Dispatcher.h"
#include "platform/win/Input.h"
#include "tests/platform/RecordingWindow.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/InputInjector.h"

namespace controls_test {
namespace {

using platform::Rect;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An edit that keeps Tab for itself, as the form controls do.
class TabTakingEdit : public platform::EditControl {
 public:
  // Each Tab this edit took, in order, as "tab" or "shift+tab".
  std::vector<std::string> keys;

 protected:
  // Returning true consumes the key, so the edit never inserts a tab character; any other key
  // returns false and goes on to the edit as usual.
  bool PreTranslateKeyDown(int key, unsigned modifiers) override {
    if (key != platform::VK_TAB) return false;
    keys.push_back((modifiers & platform::MOD_SHIFT) ? "shift+tab" : "tab");
    return true;
  }
};

// A window around controls that logs the keys it is given to pre-translate; `on_key` runs
// then, and answers whether the key is consumed.
class PreTranslatingWindow : public testsupport::RecordingWindow {
 public:
  using RecordingWindow::RecordingWindow;
  // Left empty, no key is consumed; PreTranslateKeyDown below calls it after logging the key.
  std::function<bool(int key)> on_key;

 protected:
  bool PreTranslateKeyDown(int key, unsigned /*modifiers*/) override {
    Log().push_back(Name() + ":pretranslate " + std::to_string(key));
    // With no on_key set, every key passes on to the control.
    return on_key && on_key(key);
  }
};

// Fixture for every test below: each starts with a 400 by 300 frame, and that frame's log is
// emptied before the test body runs.
class ControlsTest : public testsupport::HeadlessTest {
 protected:
  // The frame is pumped before the log is cleared so that messages from its creation and first
  // showing never appear in a test's Commands() or keys().
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(frame_.CreateChild(nullptr, Rect::FromSize(100, 50, 400, 300)));
    Pump();
    log_.clear();
  }

  // The notifications the frame got, as "id:code".
  std::vector<std::string> Commands() {
    std::vector<std::string> commands;
    for (const std::string& entry : log_) {
      const std::string prefix = "frame:msg " + std::to_string(platform::WM_COMMAND) + " ";
      // Starts-with check: rfind at position 0 can only match at the start, so entries for other
      // windows or other messages are skipped.
      if (entry.rfind(prefix, 0) != 0) continue;
      // stoull reads digits up to the first non-digit, so only the wparam field is parsed and
      // whatever follows the next space is ignored.
      const auto wparam = std::stoull(entry.substr(prefix.size()));
      commands.push_back(std::to_string(platform::CommandId(wparam)) + ":" +
                         std::to_string(platform::CommandCode(wparam)));
    }
    // Clearing here means each call returns only the notifications since the previous call, so one
    // test can check several phases in turn.
    log_.clear();
    return commands;
  }

  // Declared before frame_ so it is constructed first; frame_ keeps a pointer to it from
  // construction onwards.
  std::vector<std::string> log_;
  // Every test control is created as a child of this window, so their notifications reach it and
  // land in log_.
  testsupport::RecordingWindow frame_{&log_, "frame"};
};

// The Commands() form of a notification from control id 7, which the edits below are created with.
constexpr const char* kEditChange = "7:768";

TEST_F(ControlsTest, EditTellsEveryChangeOfItsTextAndTakesTypedTextOfAnyScript) {
  platform::EditControl edit;
  ASSERT_TRUE(edit.Create(frame_, Rect::FromSize(10, 10, 200, 24), 7, platform::ES_AUTOHSCROLL));
  edit.SetText(u"start");
  EXPECT_THAT(Commands(), ElementsAre(kEditChange));
  edit.SetFocus();
  testsupport::InjectKeyPress(platform::VK_END);
  testsupport::InjectText(u" ßé Ωμ 東");
  testsupport::InjectInputMethodCommit(u"京");
  Pump();
  EXPECT_EQ(edit.GetText(), u"start ßé Ωμ 東京");
  // The typed string has eight characters (three spaces, ß, é, Ω, μ and 東), so 8 change
  // notifications plus 1 for the committed 京 gives 9.
  EXPECT_EQ(Commands().size(), 9u);  // one per character, one for the committed text
}

TEST_F(ControlsTest, EditsCutCopyAndPasteWithTheKeys) {
  platform::EditControl from, to;
  ASSERT_TRUE(from.Create(frame_, Rect::FromSize(10, 10, 200, 24), 1, 0));
  ASSERT_TRUE(to.Create(frame_, Rect::FromSize(10, 40, 200, 24), 2, 0));
  from.SetText(u"Grüße");
  from.SetFocus();
  // Ctrl+A selects all of the text, and Ctrl+X then cuts it to the clipboard, which leaves `from`
  // empty.
  testsupport::InjectKeyPress('A', platform::MOD_CONTROL);
  testsupport::InjectKeyPress('X', platform::MOD_CONTROL);
  to.SetFocus();
  // Pasting twice into `to` shows that cutting leaves the clipboard filled and that both pastes
  // insert the whole text.
  testsupport::InjectKeyPress('V', platform::MOD_CONTROL);
  testsupport::InjectKeyPress('V', platform::MOD_CONTROL);
  Pump();
  EXPECT_EQ(from.GetText(), u"");
  EXPECT_EQ(to.GetText(), u"GrüßeGrüße");
}

TEST_F(ControlsTest, TitleFontsDrawInTheirMetricCompatibleSubstitutes) {
  platform::EditControl edit;
  ASSERT_TRUE(edit.Create(frame_, Rect::FromSize(10, 10, 200, 24), 1, 0));
  struct Case {
    const char16_t* face;
    const char16_t* family;
  };
  for (const Case& c : {Case{u"Arial", u"Liberation Sans"}, Case{u"Times New Roman", u"Liberation Serif"},
                        Case{u"Courier New", u"Liberation Mono"}}) {
    platform::LogFont font;
    // A negative height, as in a LOGFONT, asks for a character height rather than a cell height.
    font.height = -13;
    font.face_name = c.face;
    edit.SetFont(font);
    // Every face named here is replaced by a family with the same metrics, so text laid out for
    // the named face keeps the same width.
    EXPECT_EQ(edit.FontFamily(), c.family);
  }
}

TEST_F(ControlsTest, MultiLineEditReadsLineBreaksAsCrLf) {
  platform::EditControl edit;
  ASSERT_TRUE(edit.Create(frame_, Rect::FromSize(10, 10, 200, 80), 7, platform::ES_MULTILINE));
  // The platform's multi-line edits tell nothing of a change the program makes.
  edit.SetText(u"one\r\ntwo\nthree\rfour");
  EXPECT_THAT(Commands(), IsEmpty());
  // Both a lone "\n" and a lone "\r" are read back as "\r\n", while an existing "\r\n" stays as it
  // is rather than being doubled.
  EXPECT_EQ(edit.GetText(), u"one\r\ntwo\r\nthree\r\nfour");
}

TEST_F(ControlsTest, TheLimitHoldsForTypingNotForTheTextTheProgramSets) {
  for (std::uint32_t style : {std::uint32_t(platform::ES_AUTOHSCROLL), std::uint32_t(platform::ES_MULTILINE)}) {
    SCOPED_TRACE(style);
    platform::EditControl edit;
    ASSERT_TRUE(edit.Create(frame_, Rect::FromSize(10, 10, 200, 60), 7, style));
    // The limit is set before either SetText call, so the first expectation shows that text set by
    // the program can be longer than the limit.
    edit.SetLimitText(5);
    edit.SetText(u"longer than five");
    EXPECT_EQ(edit.GetText(), u"longer than five");
    edit.SetText(u"");
    edit.SetFocus();
    testsupport::InjectText(u"abcdefg");
    Pump();
    // Seven characters are typed and only the first five fit within the limit of 5.
    EXPECT_EQ(edit.GetText(), u"abcde");
  }
}

TEST_F(ControlsTest, PasswordAndReadOnlyEdits) {
  platform::EditControl password, read_only;
  ASSERT_TRUE(password.Create(frame_, Rect::FromSize(10, 10, 200, 24), 7, platform::ES_PASSWORD));
  ASSERT_TRUE(read_only.Create(frame_, Rect::FromSize(10, 40, 200, 24), 8, platform::ES_READONLY));
  password.SetFocus();
  testsupport::InjectText(u"secret");
  read_only.SetText(u"fixed");
  read_only.SetFocus();
  testsupport::InjectText(u"typed");
  Pump();
  // GetText returns the real characters even when the password style hides them on screen.
  EXPECT_EQ(password.GetText(), u"secret");
  // SetText still works on a read-only edit; only typing is refused.
  EXPECT_EQ(read_only.GetText(), u"fixed");
}

TEST_F(ControlsTest, TabGoesToTheSubclassAndNeverIntoTheText) {
  for (std::uint32_t style : {std::uint32_t(platform::ES_AUTOHSCROLL), std::uint32_t(platform::ES_MULTILINE)}) {
    SCOPED_TRACE(style);
    TabTakingEdit edit;
    ASSERT_TRUE(edit.Create(frame_, Rect::FromSize(10, 10, 200, 60), 7, style));
    edit.SetFocus();
    testsupport::InjectKeyPress(platform::VK_TAB);
    testsupport::InjectKeyPress(platform::VK_TAB, platform::MOD_SHIFT);
    testsupport::InjectText(u"x");
    Pump();
    EXPECT_THAT(edit.keys, ElementsAre("tab", "shift+tab"));
    EXPECT_EQ(edit.GetText(), u"x");
    // Tab is consumed before any focus move happens, so the edit keeps the focus.
    EXPECT_TRUE(edit.HasFocus());
  }
}

// The windows around a control have each key pressed in it to pre-translate before the
// control has it, whether the control takes the key (an edit takes letters and arrows, a list
// its letters) or leaves it, and once: what the control leaves goes on to the window around
// it (OnKeyDown) without a second pre-translation. A key they consume never reaches it.
TEST_F(ControlsTest, TheWindowsAroundAControlPreTranslateItsKeysFirstAndOnce) {
  PreTranslatingWindow page(&log_, "page");
  ASSERT_TRUE(page.CreateChild(&frame_, Rect::FromSize(0, 0, 400, 300)));
  platform::EditControl edit;
  ASSERT_TRUE(edit.Create(page, Rect::FromSize(10, 10, 200, 24), 7, platform::ES_AUTOHSCROLL));
  platform::ButtonControl radio;
  ASSERT_TRUE(radio.Create(page, Rect::FromSize(10, 50, 120, 24), 8, platform::BS_RADIOBUTTON, u"Radio"));
  platform::ListBoxControl list;
  ASSERT_TRUE(list.Create(page, Rect::FromSize(10, 90, 120, 80), 9, 0));
  for (const char16_t* item : {u"East", u"North"}) list.AddString(item);
  std::vector<std::u16string> seen;  // the edit's text as each key was pre-translated
  // This records the edit's text at the moment each key is pre-translated; that shows whether the
  // control has had the key yet. Only the second function key is consumed.
  page.on_key = [&](int key) {
    seen.push_back(edit.GetText());
    return key == (platform::VK_F1 + 1);
  };
  // Keeps just the page's pre-translations, key-downs and its "msg 273" entries, in order, and
  // clears the log so each call sees a fresh phase.
  const auto keys = [this] {
    std::vector<std::string> entries;
    for (const std::string& entry : log_) {
      for (const char* kind : {"page:pretranslate", "page:keydown", "page:msg 273"}) {
        if (entry.rfind(kind, 0) == 0) entries.push_back(entry);
      }
    }
    log_.clear();
    return entries;
  };
  edit.SetFocus();
  log_.clear();
  // Trace: 'N' is pre-translated while the text is still "", then the edit types "n" and sends its
  // change. Right arrow is pre-translated and then taken by the edit. VK_F1+4 is pre-translated,
  // left by the edit, and reaches the page's keydown once. VK_F1+1 is consumed by on_key, so
  // nothing follows it.
  for (int key : {int('N'), int(platform::VK_RIGHT), int(platform::VK_F1 + 4), int(platform::VK_F1 + 1)}) {
    testsupport::InjectKeyPress(key);
    Pump();
  }
  const std::string edit_change = "page:msg 273 " + std::to_string(platform::MakeCommandParam(7, platform::EN_CHANGE));
  EXPECT_THAT(keys(), ElementsAre("page:pretranslate 78", edit_change, "page:pretranslate 39", "page:pretranslate 116",
                                  "page:keydown 116", "page:pretranslate 113"));
  // The first entry is empty because 'N' was pre-translated before the edit inserted it; the other
  // three were seen after.
  EXPECT_THAT(seen, ElementsAre(u"", u"n", u"n", u"n"));
  // Lower case because the key was injected without Shift.
  EXPECT_EQ(edit.GetText(), u"n");

  radio.SetFocus();
  log_.clear();
  testsupport::InjectKeyPress('N');
  Pump();
  testsupport::InjectKeyPress(platform::VK_SPACE);
  Pump();
  // A radio button leaves letters alone, so 'N' goes on to the page's OnKeyDown. Space clicks the
  // radio button, which sends a notification with the radio's id 8 and no keydown.
  EXPECT_THAT(keys(), ElementsAre("page:pretranslate 78", "page:keydown 78", "page:pretranslate 32", "page:msg 273 8"));
  testsupport::InjectKeyPress(platform::VK_RIGHT);
  Pump();
  // Only the first entry is checked: the arrow must be pre-translated before anything else
  // happens, whatever the radio button then does with it.
  EXPECT_EQ(keys().front(), "page:pretranslate 39");

  list.SetFocus();
  log_.clear();
  testsupport::InjectKeyPress('N');
  Pump();
  // The list takes the letter itself: 'N' selects the first item that starts with it, "North" at
  // index 1, and the list reports the selection change.
  EXPECT_THAT(keys(), ElementsAre("page:pretranslate 78", "page:msg 273 " + std::to_string(platform::MakeCommandParam(
                                                                                9, platform::LBN_SELCHANGE))));
  EXPECT_EQ(list.GetCurSel(), 1);
}

// A window that closes the control as it pre-translates a key takes the key with it.
TEST_F(ControlsTest, AControlClosedByThePreTranslationOfItsKeyNeverHasIt) {
  PreTranslatingWindow page(&log_, "page");
  ASSERT_TRUE(page.CreateChild(&frame_, Rect::FromSize(0, 0, 400, 300)));
  auto edit = std::make_unique<platform::EditControl>();
  ASSERT_TRUE(edit->Create(page, Rect::FromSize(10, 10, 200, 24), 7, platform::ES_AUTOHSCROLL));
  // Destroying the edit from inside the pre-translation; the key must then be dropped rather than
  // delivered to a control that no longer exists, even though false is returned.
  page.on_key = [&edit](int) {
    edit.reset();
    return false;
  };
  edit->SetFocus();
  log_.clear();
  testsupport::InjectKeyDown((platform::VK_F1 + 4));
  Pump();
  // The lambda has reset the pointer, which proves the pre-translation really ran.
  EXPECT_EQ(edit, nullptr);
  // Only the pre-translation is logged: the page gets no keydown or notification for a key whose
  // control has gone.
  EXPECT_THAT(log_, ElementsAre("page:pretranslate 116"));
}

TEST_F(ControlsTest, ListFindsItemsIgnoringCaseFromAfterTheStart) {
  platform::ListBoxControl list;
  ASSERT_TRUE(list.Create(frame_, Rect::FromSize(10, 10, 100, 100), 9, 0));
  for (const char16_t* item : {u"Red", u"Green", u"red", u"Blue"}) list.AddString(item);
  // A start of -1 searches from the first item, and the match ignores case, so "RED" finds "Red"
  // at 0.
  EXPECT_EQ(list.FindStringExact(-1, u"RED"), 0);
  EXPECT_EQ(list.FindStringExact(0, u"red"), 2);  // the search starts after the item named
  EXPECT_EQ(list.FindStringExact(2, u"red"), 0);  // and goes round
  // The match is on the whole string, so a prefix does not count; -1 means not found.
  EXPECT_EQ(list.FindStringExact(0, u"Gree"), -1);
  EXPECT_EQ(list.GetText(3), u"Blue");
  // An index past the end returns an empty string rather than failing.
  EXPECT_EQ(list.GetText(9), u"");
}

TEST_F(ControlsTest, ListSelectionsByTheProgramAreSilentThoseByTheLearnerAreTold) {
  platform::ListBoxControl single, multiple;
  ASSERT_TRUE(single.Create(frame_, Rect::FromSize(10, 10, 100, 100), 9, 0));
  ASSERT_TRUE(multiple.Create(frame_, Rect::FromSize(150, 10, 100, 100), 10,
                              platform::LBS_MULTIPLESEL | platform::LBS_EXTENDEDSEL));
  for (platform::ListBoxControl* list : {&single, &multiple}) {
    for (const char16_t* item : {u"Red", u"Green", u"Blue"}) list->AddString(item);
  }
  single.SetCurSel(1);
  multiple.SetSel(0, true);
  multiple.SetSel(2, true);
  EXPECT_THAT(Commands(), IsEmpty());
  EXPECT_EQ(single.GetCurSel(), 1);
  EXPECT_TRUE(multiple.GetSel(0) && !multiple.GetSel(1) && multiple.GetSel(2));
  // Index -1 applies the state to every item, so this clears all selections at once.
  multiple.SetSel(-1, false);
  EXPECT_FALSE(multiple.GetSel(0) || multiple.GetSel(2));
  single.SetCurSel(-1);
  EXPECT_EQ(single.GetCurSel(), -1);

  single.SetFocus();
  testsupport::InjectKeyPress(platform::VK_DOWN);
  Pump();
  EXPECT_THAT(Commands(), ElementsAre("9:1"));
  // With nothing selected, Down selects the first item, index 0.
  EXPECT_EQ(single.GetCurSel(), 0);
}

TEST_F(ControlsTest, DropDownListStartsEmptyAndTellsTheLearnersChoice) {
  platform::ComboBoxControl combo;
  ASSERT_TRUE(combo.Create(frame_, Rect::FromSize(10, 10, 120, 24), 100, platform::CBS_DROPDOWNLIST));
  for (const char16_t* item : {u"One", u"Two", u"Three"}) combo.AddString(item);
  // A drop-down list has no selection until one is set.
  EXPECT_EQ(combo.GetCurSel(), -1);
  combo.SetCurSel(1);
  EXPECT_THAT(Commands(), IsEmpty());
  combo.SetFocus();
  testsupport::InjectKeyPress(platform::VK_DOWN);
  Pump();
  EXPECT_THAT(Commands(), ElementsAre("100:9"));
  // Down moves from the selection 1 set by the program to 2; the program's own SetCurSel sent
  // nothing.
  EXPECT_EQ(combo.GetCurSel(), 2);
  // Searching from 0 wraps around to find "One" at 0, ignoring case.
  EXPECT_EQ(combo.FindStringExact(0, u"one"), 0);
}

TEST_F(ControlsTest, ButtonsTellClicksAndNeverChangeTheirState) {
  for (std::uint32_t style : {std::uint32_t(platform::BS_CHECKBOX), std::uint32_t(platform::BS_RADIOBUTTON),
                              std::uint32_t(platform::BS_OWNERDRAW)}) {
    SCOPED_TRACE(style);
    platform::ButtonControl button;
    ASSERT_TRUE(button.Create(frame_, Rect::FromSize(10, 10, 120, 24), 99, style, u"Q&&A"));
    testsupport::InjectClick(button, {8, 12});
    Pump();
    EXPECT_THAT(Commands(), ElementsAre("99:0"));
    // These styles are not automatic: a click is reported, but the check state is left for the
    // program to set.
    EXPECT_FALSE(button.GetCheck());
    button.SetCheck(true);
    testsupport::InjectClick(button, {8, 12});
    Pump();
    // The second click leaves the state that SetCheck gave it.
    EXPECT_TRUE(button.GetCheck());
    EXPECT_THAT(Commands(), ElementsAre("99:0"));
  }
}

TEST_F(ControlsTest, PushButtonsTellClicksAndHaveNoCheckedState) {
  for (std::uint32_t style : {std::uint32_t(platform::BS_PUSHBUTTON), std::uint32_t(platform::BS_DEFPUSHBUTTON)}) {
    SCOPED_TRACE(style);
    platform::ButtonControl button;
    ASSERT_TRUE(button.Create(frame_, Rect::FromSize(10, 10, 80, 24), 1, style, u"&OK"));
    testsupport::InjectClick(button, {8, 12});
    Pump();
    EXPECT_THAT(Commands(), ElementsAre("1:0"));
    // GetCheck is false for a push button even right after it has been clicked.
    EXPECT_FALSE(button.GetCheck());
    button.SetText(u"Print");
    EXPECT_EQ(button.GetText(), u"Print");
  }
}

TEST_F(ControlsTest, StaticTextBreaksItsLinesAndNeverTakesTheFocus) {
  platform::StaticControl label;
  ASSERT_TRUE(label.Create(frame_, Rect::FromSize(10, 10, 200, 40), 4038, u"One\nTwo"));
  EXPECT_EQ(label.GetText(), u"One\nTwo");
  // A click on the label leaves the focus where it was and sends nothing to the frame.
  testsupport::InjectClick(label, {5, 5});
  Pump();
  EXPECT_FALSE(label.HasFocus());
  EXPECT_THAT(Commands(), IsEmpty());
}

// Lines are read as the edit shows them: a long line wraps at the control's width.
TEST_F(ControlsTest, MultiLineEditGivesItsShownLinesAndClearsItsSelection) {
  platform::EditControl edit;
  ASSERT_TRUE(edit.Create(frame_, Rect::FromSize(10, 10, 200, 120), 7, platform::ES_MULTILINE | platform::ES_READONLY));
  const std::u16string long_line = u"word word word word word word word word word word word word word word";
  edit.SetText(u"first\r\n" + long_line + u"\r\n\r\nlast");
  // The long line wraps at the 200-pixel width, so there are at least 5 shown lines: "first", two
  // or more pieces of the long line, the empty line and "last".
  const int count = edit.GetLineCount();
  ASSERT_GE(count, 5);
  EXPECT_EQ(edit.GetLine(0), u"first");
  std::u16string joined;
  for (int i = 1; i < count - 2; ++i) joined += edit.GetLine(i);
  EXPECT_EQ(joined, long_line);
  EXPECT_EQ(edit.GetLine(count - 2), u"");
  EXPECT_EQ(edit.GetLine(count - 1), u"last");
  // One past the last line returns an empty string.
  EXPECT_EQ(edit.GetLine(count), u"");
  // 0 to -1 selects all of the text; -1 to -1 removes the selection.
  edit.SetSel(0, -1);
  EXPECT_TRUE(edit.HasSelection());
  edit.SetSel(-1, -1);
  EXPECT_FALSE(edit.HasSelection());

  platform::EditControl empty;
  ASSERT_TRUE(empty.Create(frame_, Rect::FromSize(10, 140, 200, 60), 8, platform::ES_MULTILINE));
  // An empty multi-line edit still counts one line.
  EXPECT_EQ(empty.GetLineCount(), 1);
}

TEST_F(ControlsTest, TheFocusFollowsAClickIntoTheControl) {
  platform::EditControl first, second;
  ASSERT_TRUE(first.Create(frame_, Rect::FromSize(10, 10, 100, 24), 1, 0));
  ASSERT_TRUE(second.Create(frame_, Rect::FromSize(10, 50, 100, 24), 2, 0));
  first.SetFocus();
  testsupport::InjectClick(second, {5, 5});
  Pump();
  EXPECT_TRUE(second.HasFocus());
  // Qt's focus lands on the control's focus proxy, the inner Qt widget, rather than on the wrapper
  // widget.
  EXPECT_EQ(QApplication::focusWidget(), platform::detail::WindowAccess::Widget(second)->focusProxy());
}

TEST_F(ControlsTest, AFocusInOfAWindowActivationLeavesTheFocusWhereTheProgramPutIt) {
  struct Case {
    Qt::FocusReason reason;
    bool second_takes_it;
  };
  for (const Case& c :
       {Case{Qt::ActiveWindowFocusReason, false}, Case{Qt::MouseFocusReason, true}, Case{Qt::OtherFocusReason, true}}) {
    SCOPED_TRACE(c.reason);
    platform::EditControl first, second;
    ASSERT_TRUE(first.Create(frame_, Rect::FromSize(10, 10, 100, 24), 1, 0));
    ASSERT_TRUE(second.Create(frame_, Rect::FromSize(10, 50, 100, 24), 2, 0));
    first.SetFocus();
    QFocusEvent late(QEvent::FocusIn, c.reason);
    // The FocusIn is sent straight to the second control's inner widget without moving Qt's focus.
    // Only one coming from a window activation is ignored, so the program's choice of first stays
    // in place.
    QCoreApplication::sendEvent(platform::detail::WindowAccess::Widget(second)->focusProxy(), &late);
    EXPECT_EQ(second.HasFocus(), c.second_takes_it);
    EXPECT_EQ(first.HasFocus(), !c.second_takes_it);
  }
}

TEST_F(ControlsTest, PrintDrawsTheControlAsItLooks) {
  platform::EditControl edit;
  ASSERT_TRUE(edit.Create(frame_, Rect::FromSize(10, 10, 100, 30), 1, platform::ES_MULTILINE));
  edit.SetColors(0x000000, platform::RGB(0, 0, 255));
  platform::Bitmap bitmap(120, 50);
  platform::DeviceContext dc(bitmap);
  dc.FillRect(Rect{0, 0, 120, 50}, platform::RGB(0, 255, 0));
  // The edit is printed with its top left corner at (10,10), so it covers x 10 to 110 and y 10 to
  // 40 of the 120 by 50 bitmap.
  edit.Print(dc, 10, 10);
  // Inside the frame the edit's blue back colour; outside the page's green.
  EXPECT_EQ(bitmap.PixelColor(40, 25), platform::RGB(0, 0, 255));
  // (5,5) is above and left of the printed area, so the green fill shows through.
  EXPECT_EQ(bitmap.PixelColor(5, 5), platform::RGB(0, 255, 0));
}

TEST_F(ControlsTest, DisabledPushButtonTellsNothing) {
  platform::ButtonControl button;
  ASSERT_TRUE(button.Create(frame_, Rect::FromSize(10, 10, 90, 26), 7, platform::BS_PUSHBUTTON, u"Move Up"));
  button.Enable(false);
  testsupport::InjectClick(button, {8, 8});
  Pump();
  // A click on a disabled button is dropped; after Enable(true) the same click is reported.
  EXPECT_THAT(Commands(), IsEmpty());
  button.Enable(true);
  testsupport::InjectClick(button, {8, 8});
  Pump();
  EXPECT_THAT(Commands(), ElementsAre("7:0"));
}

TEST_F(ControlsTest, ListItemsKeepTheirDataWhenInsertedDeletedOrDragged) {
  platform::ListBoxControl list;
  ASSERT_TRUE(list.Create(frame_, Rect::FromSize(10, 10, 150, 120), 5, platform::LBS_DRAGREORDER));
  for (int i = 0; i < 3; ++i) {
    const int index = list.AddString(u"item " + std::u16string(1, char16_t(u'A' + i)));
    ASSERT_TRUE(list.SetItemData(index, 100 + i));
  }
  // Inserting at 1 shifts "item B" and its data 101 to index 2, and the new item has data 0.
  EXPECT_EQ(list.InsertString(1, u"new"), 1);
  EXPECT_EQ(list.GetItemData(1), 0) << "no data until set";
  EXPECT_EQ(list.GetItemData(2), 101);
  // -1 appends: the list now has 4 items, so "last" gets index 4. Index 9 is beyond the end and is
  // refused with -1.
  EXPECT_EQ(list.InsertString(-1, u"last"), 4);
  EXPECT_EQ(list.InsertString(9, u"beyond"), -1);
  // DeleteString returns the number of items left, 5 - 1 = 4. Index 4 then no longer exists, so
  // -1.
  EXPECT_EQ(list.DeleteString(1), 4);
  EXPECT_EQ(list.DeleteString(4), -1);
  EXPECT_FALSE(list.SetItemData(7, 1));
  EXPECT_THAT(Commands(), IsEmpty()) << "the program's changes tell nothing";

  // The learner drags the first item below the third.
  auto* widget = qobject_cast<QListWidget*>(platform::detail::WindowAccess::Widget(list)->focusProxy());
  ASSERT_NE(widget, nullptr);
  // Moving row 0 to before row 3 turns A, B, C, last into B, C, A, last; each item's data must
  // move along with it.
  ASSERT_TRUE(widget->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
  Pump();
  // The drag is reported to the frame, unlike the program's own changes above.
  EXPECT_THAT(Commands(), ElementsAre("5:257"));
  EXPECT_EQ(list.GetText(2), u"item A");
  EXPECT_EQ(list.GetItemData(2), 100);
  EXPECT_EQ(list.GetItemData(0), 101);
}

}  // namespace
}  // namespace controls_test
