// Keys typed in the form elements and buttons of a page reach the page's key actions first and
// then the element, as they do on the page itself: in the headless player.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ObjFormElements.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndFormEntry.h"
#include "objwnd/WndFormList.h"
#include "objwnd/WndFormRadio.h"
#include "platform/win/Input.h"
#include "platform/win/ModalLoop.h"
#include "player/NewWndFrame.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::form_keys_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace titlewriter;

enum : std::int32_t {
  kPage = 11,
  kOtherPage = 12,
  kGroup = 20,
  kRed = 21,
  kGreen = 22,
  kAgree = 23,
  kList = 24,
  kDropDown = 25,
  kEntry = 26,
  kNotes = 27,
  kButton = 28,
  kColourVar = 500,
  kAgreeVar,
  kListVar,
  kDropDownVar,
  kEntryVar,
};

constexpr std::int32_t kRightCode = 178, kTabCode = 224, kSpaceCode = 32;

ActionItemFields Message(std::u16string text) { return {.type = kActionDisplayMessage, .text = std::move(text)}; }

FormElementFields Bound(std::int32_t variable) { return {.variable = variable}; }

// A page of every form element and a button, whose key actions show a message for Right, N,
// Space and Tab; with `n_leaves` N goes to another page instead.
Bytes KeysTitle(bool n_leaves) {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 600});
  w.Variables({{.id = kColourVar, .name = u"colour", .initial = u""},
               {.id = kAgreeVar, .name = u"agree", .initial = u""},
               {.id = kListVar, .name = u"list", .initial = u""},
               {.id = kDropDownVar, .name = u"dropdown", .initial = u""},
               {.id = kEntryVar, .name = u"entry", .initial = u""}});
  w.Plate("TITL", TitleNode(1, u"Keys"));
  w.Plate("PAGE", Node(kPage, 1, u"Keys"));
  w.Object("RGRP", w.RadioGroupBody({.base = Base(kGroup, kPage, u"colour"), .variable = kColourVar}));
  w.FormElement("RADO", w.FormElementBody(Base(kRed, kGroup, u"red"), {.x = 20, .y = 20, .width = 120, .height = 24},
                                          {}, w.FormRadioOwn(u"Red")));
  w.FormElement("RADO",
                w.FormElementBody(Base(kGreen, kGroup, u"green"), {.x = 20, .y = 50, .width = 120, .height = 24}, {},
                                  w.FormRadioOwn(u"Green")));
  w.FormElement("CHKB", w.FormElementBody(Base(kAgree, kPage, u"agree"), {.x = 20, .y = 80, .width = 120, .height = 24},
                                          Bound(kAgreeVar), w.FormRadioOwn(u"Agree")));
  const FormListFields items{.items = {{.text = u"East"}, {.text = u"North"}, {.text = u"South"}}};
  w.FormElement("LIST",
                w.FormElementBody(Base(kList, kPage, u"list"), {.x = 20, .y = 110, .width = 120, .height = 80},
                                  Bound(kListVar), w.FormListOwn(items)),
                items.Uncounted());
  w.FormElement("COMB",
                w.FormElementBody(Base(kDropDown, kPage, u"dropdown"), {.x = 20, .y = 200, .width = 120, .height = 24},
                                  Bound(kDropDownVar), w.FormListOwn(items)),
                items.Uncounted());
  w.FormElement("ENTY",
                w.FormElementBody(Base(kEntry, kPage, u"entry"), {.x = 20, .y = 240, .width = 200, .height = 24},
                                  Bound(kEntryVar), w.FormEntryOwn({})));
  w.FormElement("ENTY",
                w.FormElementBody(Base(kNotes, kPage, u"notes"), {.x = 20, .y = 280, .width = 200, .height = 80},
                                  {.options = kFormEntryMultiLine}, w.FormEntryOwn({})));
  w.Content(kObjectButton,
            w.ContentBody(Base(kButton, kPage), {.x = 300, .y = 20, .width = 100, .height = 40}, w.ButtonOwn({})));
  const auto key_action = [&w](std::int32_t id, std::int32_t key, ActionItemFields item) {
    w.Action({.base = Base(id, kPage), .trigger = kTriggerKey, .main = std::move(item), .key = key});
  };
  key_action(30, kRightCode, Message(u"Right"));
  key_action(
      31, 'N',
      n_leaves ? ActionItemFields{.type = kActionGoTo, .target_kind = kGoToNode, .target = kOtherPage} : Message(u"N"));
  key_action(32, kSpaceCode, Message(u"Space"));
  key_action(33, kTabCode, Message(u"Tab"));
  w.Plate("PAGE", Node(kOtherPage, 1, u"Other"));
  return w.Build();
}

class FormKeysTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CWndObject& Element(std::int32_t id) {
    CWndObject* window = Page().FindObjectWnd(app_->TitleData().FindObjectById(id));
    EXPECT_NE(window, nullptr) << id;
    return *window;
  }
  // The element's platform control.
  static platform::Window& Control(CWndObject& element) {
    if (auto* radio = dynamic_cast<CWndFormRadio*>(&element)) return radio->Control();
    if (auto* entry = dynamic_cast<CWndFormEntry*>(&element)) return entry->Control();
    auto& list = dynamic_cast<CWndFormList&>(element);
    return list.List().IsCreated() ? static_cast<platform::Window&>(list.List()) : list.Combo();
  }
  std::u16string Value(std::int32_t variable) { return app_->TitleData().FindVariableById(variable)->GetValue(); }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes) texts.push_back(box.text);
    ui_.message_boxes.clear();
    return texts;
  }
};

// Each element with the focus, given as the page's tab order gives it or by a click: the page's
// action for the key fires once, and the element then has the key as before (N types in an
// entry and picks North in a list, Space checks a radio button or a check box).
TEST_F(FormKeysTest, KeysTypedInTheElementsFireThePagesKeyActionsFirst) {
  struct Case {
    const char* what;
    std::int32_t element;
    bool click;
    int key;
    const char16_t* message;
    std::int32_t variable = 0;
    const char16_t* value = u"";
  };
  const Case cases[] = {
      {"radio button, Right", kRed, false, platform::VK_RIGHT, u"Right"},
      {"radio button, N", kRed, false, 'N', u"N"},
      {"radio button clicked, Right", kGreen, true, platform::VK_RIGHT, u"Right", kColourVar, u"green"},
      {"radio button, Space", kRed, false, platform::VK_SPACE, u"Space", kColourVar, u"red"},
      {"check box, Right", kAgree, false, platform::VK_RIGHT, u"Right"},
      {"check box, N", kAgree, false, 'N', u"N"},
      {"check box, Space", kAgree, false, platform::VK_SPACE, u"Space", kAgreeVar, u"on"},
      {"list, Right", kList, false, platform::VK_RIGHT, u"Right"},
      {"list, N", kList, false, 'N', u"N", kListVar, u"North"},
      {"drop-down list, Right", kDropDown, false, platform::VK_RIGHT, u"Right"},
      {"drop-down list, N", kDropDown, false, 'N', u"N", kDropDownVar, u"North"},
      {"entry field, Right", kEntry, false, platform::VK_RIGHT, u"Right"},
      {"entry field, N", kEntry, false, 'N', u"N", kEntryVar, u"n"},
      {"entry field clicked, N", kEntry, true, 'N', u"N", kEntryVar, u"n"},
      {"multi-line entry field, Right", kNotes, false, platform::VK_RIGHT, u"Right"},
      {"multi-line entry field, N", kNotes, false, 'N', u"N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Start(AddTitle("keys.qzt", KeysTitle(false))));
    CWndObject& element = Element(c.element);
    if (c.click) {
      testsupport::InjectClick(Control(element), {8, 12});
    } else {
      element.SetFocus();
    }
    Pump();
    Messages();
    ASSERT_TRUE(platform::Window::Focus() && platform::Window::Focus()->IsDescendantOf(&element));
    testsupport::InjectKeyPress(c.key);
    Pump();
    EXPECT_THAT(Messages(), ElementsAre(c.message));
    if (c.variable) {
      EXPECT_EQ(Value(c.variable), c.value);
    }
  }
}

// A button has the focus while it is pressed: a key then fires the page's action once.
TEST_F(FormKeysTest, KeysTypedWhileAButtonIsPressedFireThePagesKeyActions) {
  ASSERT_TRUE(Start(AddTitle("keys.qzt", KeysTitle(false))));
  for (int key : {int(platform::VK_RIGHT), int('N')}) {
    CWndObject& button = Element(kButton);
    testsupport::InjectMouseDown(button, {10, 10});
    Pump();
    ASSERT_EQ(platform::Window::Focus(), &button);
    testsupport::InjectKeyPress(key);
    testsupport::InjectMouseUp(button, {10, 10});
    Pump();
    EXPECT_THAT(Messages(), ElementsAre(key == 'N' ? u"N" : u"Right"));
  }
}

// Tab in a form element moves the focus on and fires the page's Tab action once: the element
// takes the key before the page sees it.
TEST_F(FormKeysTest, TabInAnElementFiresThePagesTabActionOnce) {
  ASSERT_TRUE(Start(AddTitle("keys.qzt", KeysTitle(false))));
  Element(kEntry).SetFocus();
  testsupport::InjectKeyPress(platform::VK_TAB);
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"Tab"));
  EXPECT_TRUE(platform::Window::Focus()->IsDescendantOf(&Element(kNotes)));
  EXPECT_EQ(dynamic_cast<CWndFormEntry&>(Element(kNotes)).Control().GetText(), u"");
}

// The feedback window takes the focus while it is open; closed, it gives the activation back
// to the main frame, whose page has the keys again.
TEST_F(FormKeysTest, AfterTheFeedbackWindowClosesKeysReachThePageAgain) {
  ASSERT_TRUE(Start(AddTitle("keys.qzt", KeysTitle(false))));
  Element(kEntry).SetFocus();
  bool focus_left = false;
  const platform::ModalIdleHandler previous = platform::SetModalIdleHandler([&focus_left] {
    CNewWndFrame* feedback = CNewWndFrame::Find(u"Feedback");
    if (!feedback) return false;
    focus_left = platform::Window::Focus() && platform::Window::Focus()->IsDescendantOf(feedback);
    feedback->Post(platform::WM_CLOSE);
    return true;
  });
  CPlate* other = dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(kOtherPage));
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(ShowFeedbackWindow(*other));
  platform::SetModalIdleHandler(previous);
  Pump();
  EXPECT_TRUE(focus_left);
  platform::Window* focus = platform::Window::Focus();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus == &Page() || focus->IsDescendantOf(&Page()));
  testsupport::InjectKeyPress('N');
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"N"));
}

// A key action that leaves the page runs after the entry has taken the key; the entry's window
// is gone with the page afterwards.
TEST_F(FormKeysTest, AKeyActionThatLeavesThePageRunsAfterTheEntryTookTheKey) {
  ASSERT_TRUE(Start(AddTitle("keys.qzt", KeysTitle(true))));
  Element(kEntry).SetFocus();
  testsupport::InjectKeyPress('N');
  Pump();
  EXPECT_EQ(Page().GetCurrentPage()->GetId(), kOtherPage);
  EXPECT_EQ(Value(kEntryVar), u"n");
  EXPECT_THAT(Messages(), IsEmpty());
  // A key on the new page, which has no actions, changes nothing.
  testsupport::InjectKeyPress('N');
  Pump();
  EXPECT_EQ(Page().GetCurrentPage()->GetId(), kOtherPage);
}

}  // namespace
}  // namespace shelltest::form_keys_test
