// Form element windows in the headless player: the controls bound to their variables both ways,
// change actions only on real changes, Tab order, Reset Form and Change Contents, custom glyphs,
// and the answers of elements inside a question.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndFormEntry.h"
#include "objwnd/WndFormList.h"
#include "objwnd/WndFormRadio.h"
#include "objwnd/WndText.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"
#include "platform/win/Input.h"
#include "player/PageRender.h"
#include "player/PageServices.h"
#include "player/WndPage.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::form_windows_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace titlewriter;

enum : std::int32_t {
  kForm = 20,
  kName = 21,
  kColours = 22,
  kSize = 23,
  kAgree = 24,
  kColourGroup = 25,
  kRed = 26,
  kGreen = 27,
  kShown = 30,
  kNotes = 40,
  kPin = 41,
  kNameVar = 500,
  kColoursVar,
  kAgreeVar,
  kSizeVar,
  kColourVar,
  kPinVar,
};

ActionItemFields Message(std::u16string text) { return {.type = kActionDisplayMessage, .text = std::move(text)}; }

FormElementFields Element(std::int32_t variable, ActionItemFields change, std::uint32_t options = 0) {
  return {.options = options, .variable = variable, .change = std::move(change)};
}

// A form of an entry (its change shows the typed text in a text block), a list of several
// choices, a drop-down list, a check box and a radio group of two; a multi-line entry outside it.
Bytes FormTitle() {
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 600});
  w.Variables({{.id = kNameVar, .name = u"name", .initial = u""},
               {.id = kColoursVar, .name = u"colours", .initial = u"Blue,Pink,Red"},
               {.id = kAgreeVar, .name = u"agree", .initial = u"no"},
               {.id = kSizeVar, .name = u"size", .initial = u"M"},
               {.id = kColourVar, .name = u"colour", .initial = u"green"},
               {.id = kPinVar, .name = u"pin", .initial = u""}});
  w.Plate("TITL", TitleNode(1, u"Forms"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(11, 10, u"Order"));
  w.Object("FORM", w.FormBody({.base = Base(kForm, 11, u"order"), .flags = 0x1}));
  w.FormElement("ENTY", w.FormElementBody(
                            Base(kName, kForm, u"name"), {.x = 20, .y = 20, .width = 200, .height = 24},
                            Element(kNameVar, {.type = kActionChangeContents, .target = kShown, .variable = kNameVar}),
                            w.FormEntryOwn({.max_length = 20, .default_text = u"nobody"})));
  const FormListFields colours{.items = {{.text = u"Red"}, {.text = u"Green"}, {.text = u"Blue"}}};
  w.FormElement("LIST",
                w.FormElementBody(Base(kColours, kForm, u"colours"), {.x = 20, .y = 60, .width = 150, .height = 80},
                                  Element(kColoursVar, Message(u"colours changed"), kFormListMultiSelect),
                                  w.FormListOwn(colours)),
                colours.Uncounted());
  const FormListFields sizes{.items = {{.text = u"S"}, {.text = u"M"}, {.text = u"L"}}};
  w.FormElement("COMB",
                w.FormElementBody(Base(kSize, kForm, u"size"), {.x = 20, .y = 150, .width = 120, .height = 24},
                                  Element(kSizeVar, Message(u"size changed")), w.FormListOwn(sizes)),
                sizes.Uncounted());
  w.FormElement("CHKB",
                w.FormElementBody(Base(kAgree, kForm, u"agree"), {.x = 20, .y = 190, .width = 150, .height = 24},
                                  Element(kAgreeVar, Message(u"agree changed")), w.FormRadioOwn(u"Q&A")));
  w.Object("RGRP", w.RadioGroupBody({.base = Base(kColourGroup, kForm, u"colour"),
                                     .variable = kColourVar,
                                     .change = Message(u"colour changed")}));
  w.FormElement("RADO", w.FormElementBody(Base(kRed, kColourGroup, u"red"),
                                          {.x = 20, .y = 230, .width = 120, .height = 24}, {}, w.FormRadioOwn(u"Red")));
  w.FormElement("RADO",
                w.FormElementBody(Base(kGreen, kColourGroup, u"green"), {.x = 20, .y = 260, .width = 120, .height = 24},
                                  {}, w.FormRadioOwn(u"Green")));
  w.Content(kObjectText, w.ContentBody(Base(kShown, 11), {.x = 300, .y = 20, .width = 300, .height = 40},
                                       w.TextOwn({.text = "start", .fill = 0xFFFFFF})));
  w.FormElement("ENTY", w.FormElementBody(Base(kNotes, 11, u"notes"), {.x = 300, .y = 100, .width = 200, .height = 80},
                                          {.options = kFormEntryMultiLine},
                                          w.FormEntryOwn({.default_text = u"first\r\nsecond"})));
  w.FormElement("ENTY", w.FormElementBody(Base(kPin, 11, u"pin"), {.x = 300, .y = 200, .width = 200, .height = 24},
                                          {.options = kFormEntryPassword, .variable = kPinVar}, w.FormEntryOwn({})));
  return w.Build();
}

class FormWindowsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    ASSERT_TRUE(Start(AddTitle("forms.qzt", FormTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  template <class T>
  T& Window(std::int32_t id) {
    auto* window = dynamic_cast<T*>(Page().FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  std::u16string Value(std::int32_t variable) { return app_->TitleData().FindVariableById(variable)->GetValue(); }
  void SetValue(std::int32_t variable, std::u16string value) {
    app_->TitleData().FindVariableById(variable)->SetValue(std::move(value));
  }
  std::vector<std::u16string> Messages() {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes) texts.push_back(box.text);
    ui_.message_boxes.clear();
    return texts;
  }
  std::u16string ShownText() {
    char16_t buffer[64];
    const int length = Window<CWndText>(kShown).GetText(buffer, 64);
    return std::u16string(buffer, std::size_t(length));
  }
  // The form element window whose control has the focus.
  std::int32_t FocusedElement() {
    platform::Window* focus = platform::Window::Focus();
    auto* window = dynamic_cast<CWndObject*>(focus ? focus->Parent() : nullptr);
    return window ? window->GetObjectId() : 0;
  }
};

TEST_F(FormWindowsTest, ControlsStartFromTheirVariablesNormalised) {
  EXPECT_EQ(Window<CWndFormEntry>(kName).Control().GetText(), u"");
  // Items the list does not hold are dropped; the others stay in the value's order.
  CWndFormList& colours = Window<CWndFormList>(kColours);
  EXPECT_TRUE(colours.List().GetSel(0));
  EXPECT_FALSE(colours.List().GetSel(1));
  EXPECT_TRUE(colours.List().GetSel(2));
  EXPECT_EQ(Value(kColoursVar), u"Blue,Red");
  EXPECT_EQ(Window<CWndFormList>(kSize).Combo().GetCurSel(), 1);
  // Any value checks a check box, also "no".
  EXPECT_TRUE(Window<CWndFormRadio>(kAgree).IsChecked());
  EXPECT_TRUE(Window<CWndFormRadio>(kAgree).Control().GetCheck());
  EXPECT_FALSE(Window<CWndFormRadio>(kRed).IsChecked());
  EXPECT_TRUE(Window<CWndFormRadio>(kGreen).IsChecked());
  EXPECT_EQ(Window<CWndFormEntry>(kNotes).Control().GetText(), u"first\r\nsecond");
  // The page's Arial is drawn in its metric-compatible substitute.
  EXPECT_EQ(Window<CWndFormEntry>(kName).Control().FontFamily(), u"Liberation Sans");
  // Building the page is no change by the learner.
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(FormWindowsTest, TypingSetsTheVariableAndTheTextBlockShowsIt) {
  EXPECT_EQ(FocusedElement(), kName);  // the first form field has the focus after building
  testsupport::InjectText(u"Zoë Ωμέγα");
  testsupport::InjectInputMethodCommit(u"東京");
  Pump();
  EXPECT_EQ(Value(kNameVar), u"Zoë Ωμέγα東京");
  EXPECT_EQ(ShownText(), u"Zoë Ωμέγα東京");
}

TEST_F(FormWindowsTest, ChangeActionsFireOnlyWhenTheValueChanges) {
  CWndFormEntry& entry = Window<CWndFormEntry>(kName);
  entry.Control().SetFocus();
  testsupport::InjectText(u"ab");
  Pump();
  EXPECT_EQ(ShownText(), u"ab");
  // The same text again, over the selected text: nothing changed, nothing shown.
  SetValue(kNameVar, u"ab");
  testsupport::InjectKeyPress('A', platform::MOD_CONTROL);
  testsupport::InjectInputMethodCommit(u"ab");
  Pump();
  EXPECT_EQ(entry.Control().GetText(), u"ab");
  SetValue(kNameVar, u"kept");
  Window<CWndText>(kShown).ShowVariable(app_->TitleData().FindVariableById(kNameVar).get());
  // Reset Form to the default text: a change only when the variable held something else.
  entry.ResetValue();
  Pump();
  EXPECT_EQ(Value(kNameVar), u"nobody");
  EXPECT_EQ(ShownText(), u"nobody");
  Window<CWndText>(kShown).ShowVariable(app_->TitleData().FindVariableById(kAgreeVar).get());
  entry.ResetValue();
  Pump();
  EXPECT_EQ(ShownText(), u"no");  // no Change Contents ran
}

TEST_F(FormWindowsTest, ListChoicesWriteTheVariable) {
  CWndFormList& colours = Window<CWndFormList>(kColours);
  // The learner adds Green, the second row, to the selection.
  testsupport::InjectClick(colours.List(), {20, 28}, testsupport::Button::Left, platform::MOD_CONTROL);
  Pump();
  EXPECT_TRUE(colours.List().GetSel(1));
  EXPECT_EQ(Value(kColoursVar), u"Red,Green,Blue");
  EXPECT_THAT(Messages(), ElementsAre(u"colours changed"));

  CWndFormList& size = Window<CWndFormList>(kSize);
  size.Combo().SetFocus();
  testsupport::InjectKeyPress(platform::VK_DOWN);
  Pump();
  EXPECT_EQ(Value(kSizeVar), u"L");
  EXPECT_THAT(Messages(), ElementsAre(u"size changed"));

  // Change Contents selects what a variable names, written back as the list holds it.
  SetValue(kNameVar, u"green\r\nred\r\nPink");
  colours.ShowVariable(app_->TitleData().FindVariableById(kNameVar).get());
  EXPECT_EQ(Value(kColoursVar), u"green,red");
  EXPECT_TRUE(colours.List().GetSel(0) && colours.List().GetSel(1) && !colours.List().GetSel(2));
  // Reset Form: the stored selection (none) read back as a choice.
  colours.ResetValue();
  Pump();
  EXPECT_EQ(Value(kColoursVar), u"");
  EXPECT_THAT(Messages(), ElementsAre(u"colours changed"));
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(FormWindowsTest, ButtonsCheckAsTheirKindsDo) {
  CWndFormRadio& agree = Window<CWndFormRadio>(kAgree);
  testsupport::InjectClick(agree.Control(), {5, 12});
  Pump();
  EXPECT_FALSE(agree.IsChecked());
  EXPECT_EQ(Value(kAgreeVar), u"");
  EXPECT_THAT(Messages(), ElementsAre(u"agree changed"));
  testsupport::InjectClick(agree.Control(), {5, 12});
  Pump();
  EXPECT_EQ(Value(kAgreeVar), u"on");

  // A radio button: checked by a click, the group's variable names it, the other unchecks;
  // a click on a checked button changes nothing.
  CWndFormRadio& red = Window<CWndFormRadio>(kRed);
  Messages();
  testsupport::InjectClick(red.Control(), {5, 12});
  Pump();
  EXPECT_TRUE(red.IsChecked());
  EXPECT_FALSE(Window<CWndFormRadio>(kGreen).IsChecked());
  EXPECT_EQ(Value(kColourVar), u"red");
  EXPECT_THAT(Messages(), ElementsAre(u"colour changed"));
  testsupport::InjectClick(red.Control(), {5, 12});
  Pump();
  EXPECT_THAT(Messages(), IsEmpty());

  // Reset Form checks the buttons stored as on; neither is here.
  red.ResetValue();
  EXPECT_FALSE(red.IsChecked());
}

TEST_F(FormWindowsTest, TabAndShiftTabWalkTheFieldsAndWrap) {
  const std::vector<std::int32_t> order = {kName, kColours, kSize, kAgree, kRed, kGreen, kNotes, kPin};
  ASSERT_EQ(FocusedElement(), kName);
  for (std::size_t i = 1; i <= order.size(); ++i) {
    testsupport::InjectKeyPress(platform::VK_TAB);
    Pump();
    EXPECT_EQ(FocusedElement(), order[i % order.size()]) << i;
  }
  testsupport::InjectKeyPress(platform::VK_TAB, platform::MOD_SHIFT);
  Pump();
  EXPECT_EQ(FocusedElement(), kPin);
  testsupport::InjectKeyPress(platform::VK_TAB, platform::MOD_SHIFT);
  Pump();
  EXPECT_EQ(FocusedElement(), kNotes);
  // The multi-line entry takes no tab character.
  EXPECT_EQ(Window<CWndFormEntry>(kNotes).Control().GetText(), u"first\r\nsecond");
}

TEST_F(FormWindowsTest, ThePayloadHoldsWhatTheLearnerEntered) {
  Window<CWndFormEntry>(kName).Control().SetFocus();
  testsupport::InjectText(u"A&B <x>");
  Pump();
  testsupport::InjectClick(Window<CWndFormRadio>(kRed).Control(), {5, 12});
  Pump();
  auto* form = dynamic_cast<CObjForm*>(app_->TitleData().FindObjectById(kForm));
  ASSERT_NE(form, nullptr);
  std::u16string text, xml;
  form->BuildTextPayload(text, nullptr);
  form->BuildXmlPayload(xml, nullptr);
  EXPECT_EQ(text, u"name=A&B <x>\r\ncolours=Blue,Red\r\nsize=M\r\nagree=no\r\ncolour=red\r\n");
  EXPECT_NE(xml.find(u"<variablevalue>A&amp;B &lt;x&gt;</variablevalue>"), std::u16string::npos);
}

// Pixels other than the page's white in the rectangle of a rendering.
int DrawnPixels(const platform::Bitmap& bitmap, platform::Rect r) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) count += bitmap.PixelColor(x, y) != 0xFFFFFF;
  }
  return count;
}

TEST_F(FormWindowsTest, PageRenderingsDrawTheFieldsWithAndWithoutWindows) {
  Window<CWndFormEntry>(kName).Control().SetFocus();
  testsupport::InjectText(u"typed");
  Pump();
  CPlate& page = *View().GetCurrentPage();
  struct Case {
    CWndPage* window;
    const char* why;
  };
  for (const Case& c : {Case{&Page(), "through the live windows"}, Case{nullptr, "from the models alone"}}) {
    SCOPED_TRACE(c.why);
    platform::Bitmap bitmap(785, 600);
    platform::DeviceContext dc(bitmap);
    RenderPageToBitmap(dc, c.window, page, -1, -1, 0, 0, false);
    // Each field leaves its frame, text or glyph; the page around them stays white.
    for (platform::Rect field :
         {platform::Rect{20, 20, 220, 44}, platform::Rect{20, 60, 170, 140}, platform::Rect{20, 150, 140, 174},
          platform::Rect{20, 190, 170, 214}, platform::Rect{20, 230, 140, 254}, platform::Rect{300, 100, 500, 180}}) {
      EXPECT_GT(DrawnPixels(bitmap, field), 20) << field.left << "," << field.top;
      // A button draws on the page: most of its rectangle stays white.
      if (field.left == 20 && field.top >= 190) {
        EXPECT_LT(DrawnPixels(bitmap, field), field.Width() * field.Height() / 4);
      }
    }
    EXPECT_EQ(DrawnPixels(bitmap, {600, 300, 780, 590}), 0);
  }
}

// A password is drawn hidden in page pictures: two of the same length look the same, unlike two
// plain texts.
TEST_F(FormWindowsTest, PageRenderingsNeverShowAPassword) {
  const auto render = [&](std::int32_t variable, std::u16string value) {
    SetValue(variable, std::move(value));
    platform::Bitmap bitmap(785, 600);
    platform::DeviceContext dc(bitmap);
    RenderPageToBitmap(dc, &Page(), *View().GetCurrentPage(), -1, -1, 0, 0, false);
    const platform::Rect field =
        variable == kPinVar ? platform::Rect{300, 200, 500, 224} : platform::Rect{20, 20, 220, 44};
    std::vector<platform::COLORREF> pixels;
    for (int y = field.top; y < field.bottom; ++y) {
      for (int x = field.left; x < field.right; ++x) pixels.push_back(bitmap.PixelColor(x, y));
    }
    return pixels;
  };
  EXPECT_EQ(render(kPinVar, u"secret"), render(kPinVar, u"qwerty"));
  EXPECT_NE(render(kNameVar, u"secret"), render(kNameVar, u"qwerty"));
}

// Entries without a variable: a one-line one with its default text, and the same with none.
Bytes DefaultTextTitle() {
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 600});
  w.Plate("TITL", TitleNode(1, u"Defaults"));
  w.Plate("PAGE", Node(11, 1));
  w.FormElement("ENTY", w.FormElementBody(Base(50, 11, u"hint"), {.x = 20, .y = 20, .width = 200, .height = 24}, {},
                                          w.FormEntryOwn({.default_text = u"Type your name"})));
  w.FormElement("ENTY", w.FormElementBody(Base(51, 11, u"blank"), {.x = 20, .y = 60, .width = 200, .height = 24}, {},
                                          w.FormEntryOwn({})));
  return w.Build();
}

// An entry's default text is what the learner sees in the field, and page pictures and print
// show it too, with the page's windows and without them; typed text replaces it there as well.
TEST_F(FormWindowsTest, PageRenderingsShowAnEntrysDefaultText) {
  ASSERT_TRUE(Start(AddTitle("defaults.qzt", DefaultTextTitle())));
  const platform::Rect hint{24, 22, 216, 42}, blank{24, 62, 216, 82};
  const auto render = [&](CWndPage* window) {
    auto bitmap = std::make_unique<platform::Bitmap>(400, 120);
    platform::DeviceContext dc(*bitmap);
    RenderPageToBitmap(dc, window, *View().GetCurrentPage(), -1, -1, 0, 0, false);
    return bitmap;
  };
  for (CWndPage* window : {&Page(), static_cast<CWndPage*>(nullptr)}) {
    SCOPED_TRACE(window ? "through the live windows" : "from the models alone");
    const auto bitmap = render(window);
    EXPECT_GT(DrawnPixels(*bitmap, hint), 40);
    EXPECT_EQ(DrawnPixels(*bitmap, blank), 0);
  }
  CWndFormEntry& entry = Window<CWndFormEntry>(50);
  EXPECT_EQ(entry.Control().GetText(), u"Type your name");
  entry.Control().SetText(u"");
  Pump();
  EXPECT_EQ(DrawnPixels(*render(&Page()), hint), 0);
}

// A check box on a page reached from a red one shows its own green page behind it.
Bytes TwoPageTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 600});
  w.Plate("TITL", TitleNode(1, u"Pages"));
  PlateFields red = Node(11, 1);
  red.background = 0x0000FF;
  w.Plate("PAGE", red);
  PlateFields green = Node(12, 1);
  green.background = 0x00FF00;
  w.Plate("PAGE", green);
  w.FormElement("CHKB", w.FormElementBody(Base(90, 12), {.x = 20, .y = 20, .width = 120, .height = 30}, {},
                                          w.FormRadioOwn(u"Box")));
  return w.Build();
}

TEST_F(FormWindowsTest, AButtonShowsThePageItStandsOn) {
  ASSERT_TRUE(Start(AddTitle("pages.qzt", TwoPageTitle())));
  Page().SetPage(dynamic_cast<CPlate*>(app_->TitleData().FindObjectById(12)), true, true);
  Pump();
  const platform::RgbaImage picture = testsupport::GrabWindow(Window<CWndFormRadio>(90));
  EXPECT_EQ(picture.At(115, 15), 0x00FF00FFu);
}

// Custom glyphs: a title whose images folder holds its own radio-button and check-box pictures.
enum : std::int32_t { kGlyphRadio = 70, kGlyphCheck = 71, kGlyphLeft = 72, kGlyphVar = 510 };
constexpr std::uint32_t kRadioOn = 0xFF0000FFu, kRadioOff = 0x0000FFFFu, kCheckOn = 0x00FF00FFu,
                        kCheckOff = 0xFFFF00FFu;

Bytes GlyphTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 600, .options = 0x40 | 0x80});
  w.Variables({{.id = kGlyphVar, .name = u"ticked", .initial = u""}});
  w.Plate("TITL", TitleNode(1, u"Glyphs"));
  w.Plate("PAGE", Node(11, 1));
  w.FormElement("RADO",
                w.FormElementBody(Base(kGlyphRadio, 11, u"only"), {.x = 20, .y = 20, .width = 120, .height = 30},
                                  {.options = kFormRadioInitiallyOn}, w.FormRadioOwn(u"On")));
  w.FormElement("CHKB",
                w.FormElementBody(Base(kGlyphCheck, 11, u"tick"), {.x = 20, .y = 60, .width = 120, .height = 30},
                                  Element(kGlyphVar, {}), w.FormRadioOwn(u"Tick")));
  w.FormElement("CHKB",
                w.FormElementBody(Base(kGlyphLeft, 11, u"left"), {.x = 20, .y = 100, .width = 120, .height = 30},
                                  {.options = kFormRadioTextLeft}, w.FormRadioOwn(u"Left")));
  return w.Build();
}

class FormGlyphWindowsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    std::filesystem::create_directories(folder_ + "/images");
    WriteFile(folder_ + "/images/Dorrimack-Radio_On.bmp", SolidBmp(12, 12, 0xFF0000));
    WriteFile(folder_ + "/images/dorrimack-radio_off.BMP", SolidBmp(12, 12, 0x0000FF));
    WriteFile(folder_ + "/images/dorrimack-check_on.bmp", SolidBmp(14, 14, 0x00FF00));
    WriteFile(folder_ + "/images/dorrimack-check_off.bmp", SolidBmp(14, 14, 0xFFFF00));
    ASSERT_TRUE(Start(AddTitle("glyphs.qzt", GlyphTitle())));
  }
  CWndFormRadio& Radio(std::int32_t id) {
    auto* window =
        dynamic_cast<CWndFormRadio*>(View().GetActivePageWnd()->FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // The colour at (x, middle) of the element's window.
  std::uint32_t At(std::int32_t id, int x) {
    const platform::RgbaImage picture = testsupport::GrabWindow(Radio(id));
    return picture.At(x, picture.height / 2);
  }
};

TEST_F(FormGlyphWindowsTest, TheTitlesPicturesShowTheState) {
  ASSERT_TRUE(Radio(kGlyphRadio).HasCustomGlyphs());
  EXPECT_EQ(At(kGlyphRadio, 6), kRadioOn);
  EXPECT_EQ(At(kGlyphCheck, 6), kCheckOff);
  testsupport::InjectClick(Radio(kGlyphCheck).Control(), {6, 15});
  Pump();
  EXPECT_EQ(At(kGlyphCheck, 6), kCheckOn);
  EXPECT_EQ(app_->TitleData().FindVariableById(kGlyphVar)->GetValue(), u"on");
  Radio(kGlyphRadio).SetChecked(false);
  Pump();
  EXPECT_EQ(At(kGlyphRadio, 6), kRadioOff);
  // Text on the left: the glyph at the right edge, the page's white at the left.
  EXPECT_EQ(At(kGlyphLeft, 114), kCheckOff);
  EXPECT_EQ(At(kGlyphLeft, 2), 0xFFFFFFFFu);
  // The page rendering without windows draws the stored state with the same pictures.
  platform::Bitmap bitmap(785, 600);
  platform::DeviceContext dc(bitmap);
  RenderPageToBitmap(dc, nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, false);
  EXPECT_EQ(bitmap.PixelColor(26, 35), platform::RGB(255, 0, 0));
  EXPECT_EQ(bitmap.PixelColor(26, 75), platform::RGB(255, 255, 0));
}

// Elements inside a question answer through the page's question services.
enum : std::int32_t { kQuestion = 80, kAnswerEntry = 81, kChoiceA = 82, kChoiceB = 83, kRankA = 84, kRankB = 85 };
enum : std::int32_t { kAnswerVar = 520 };

Bytes QuestionTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 600});
  w.Variables({{.id = kAnswerVar, .name = u"answer", .initial = u"before"}});
  w.Plate("TITL", TitleNode(1, u"Questions"));
  w.Plate("PAGE", Node(11, 1));
  w.Group("OQST", Base(kQuestion, 11, u"question"));
  w.FormElement("ENTY", w.FormElementBody(Base(kAnswerEntry, kQuestion), {.x = 20, .y = 20, .width = 200, .height = 24},
                                          {}, w.FormEntryOwn({.max_length = 40})));
  w.FormElement("RADO", w.FormElementBody(Base(kChoiceA, kQuestion), {.x = 20, .y = 60, .width = 100, .height = 24}, {},
                                          w.FormRadioOwn(u"A")));
  w.FormElement("RADO", w.FormElementBody(Base(kChoiceB, kQuestion), {.x = 20, .y = 90, .width = 100, .height = 24}, {},
                                          w.FormRadioOwn(u"B")));
  const FormListFields ranks{.items = {{.text = u"1"}, {.text = u"2"}}};
  w.FormElement("COMB",
                w.FormElementBody(Base(kRankA, kQuestion), {.x = 20, .y = 130, .width = 80, .height = 24}, {},
                                  w.FormListOwn(ranks)),
                ranks.Uncounted());
  w.FormElement("COMB",
                w.FormElementBody(Base(kRankB, kQuestion), {.x = 20, .y = 160, .width = 80, .height = 24}, {},
                                  w.FormListOwn(ranks)),
                ranks.Uncounted());
  return w.Build();
}

// Answers as a question would keep them, and a log of what the windows asked.
class RecordingQuestions : public IPageQuestions, public IQuestion {
 public:
  IQuestion& Question(CBaseObject&) override { return *this; }
  std::int32_t GetQuestionType() const override { return type; }
  CVariable* AnswerVariable() const override { return answer; }
  std::int32_t MaxEntryLength(std::int32_t) const override { return 5; }
  std::int32_t ChoiceCount() const override { return 2; }
  std::u16string ControlValue(const CBaseObject& element) const override {
    return element.GetId() == kRankB ? u"2" : u"";
  }
  bool IsControlSelected(const CBaseObject& element) const override { return element.GetId() == kChoiceB; }
  void SetAnswerFromControls(const std::vector<const CBaseObject*>& chosen) override {
    std::string entry = "chosen";
    for (const CBaseObject* element : chosen) entry.append(" ").append(std::to_string(element->GetId()));
    log.push_back(entry);
  }
  void SetAnswerFromOrder(const std::vector<const CBaseObject*>& order) override {
    std::string entry = "order";
    for (const CBaseObject* element : order) entry.append(" ").append(std::to_string(element ? element->GetId() : 0));
    log.push_back(entry);
  }
  std::int32_t GetOrdinalRank(const CBaseObject&) const override { return 0; }
  void ShowQuestionFeedback(CWndPage&, IQuestion&) override { log.push_back("feedback"); }
  void ClearProcessed() override { ++cleared; }

  std::int32_t type = 0;
  CVariable* answer = nullptr;
  std::vector<std::string> log;
  int cleared = 0;
};

class FormQuestionWindowsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    previous_ = SetPageQuestions(&questions_);
  }
  void TearDown() override {
    ShellTest::TearDown();
    SetPageQuestions(previous_);
  }
  void StartWith(std::int32_t type) {
    questions_.type = type;
    ASSERT_TRUE(Start(AddTitle("questions.qzt", QuestionTitle())));
    questions_.answer = app_->TitleData().FindVariableById(kAnswerVar).get();
    // Only now the answer variable exists: build the page again with it.
    View().GetActivePageWnd()->SetPage(View().GetCurrentPage(), true, true);
    Pump();
    questions_.log.clear();
  }
  template <class T>
  T& Window(std::int32_t id) {
    auto* window = dynamic_cast<T*>(View().GetActivePageWnd()->FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }

  RecordingQuestions questions_;
  IPageQuestions* previous_ = nullptr;
};

TEST_F(FormQuestionWindowsTest, AnEntryTypesIntoTheAnswerAndLeavingShowsFeedback) {
  StartWith(3);
  CWndFormEntry& entry = Window<CWndFormEntry>(kAnswerEntry);
  // The limit holds for typing only, not for the text the answer already had.
  EXPECT_EQ(entry.Control().GetText(), u"before");
  entry.Control().SetText(u"");
  entry.Control().SetFocus();
  testsupport::InjectText(u"abcdefgh");  // the question takes five characters
  Pump();
  EXPECT_EQ(questions_.answer->GetValue(), u"abcde");
  EXPECT_THAT(questions_.log, IsEmpty());
  Window<CWndFormRadio>(kChoiceA).Control().SetFocus();
  EXPECT_THAT(questions_.log, ElementsAre("feedback"));
}

TEST_F(FormQuestionWindowsTest, RadioButtonsRecordTheChoiceAndUncheckTheOthers) {
  StartWith(2);
  CWndFormRadio& a = Window<CWndFormRadio>(kChoiceA);
  CWndFormRadio& b = Window<CWndFormRadio>(kChoiceB);
  EXPECT_TRUE(b.IsChecked());  // the question said so
  a.Control().SetFocus();      // the entry, focused first, reports leaving
  questions_.log.clear();
  const int cleared = questions_.cleared;
  testsupport::InjectClick(a.Control(), {5, 12});
  Pump();
  EXPECT_TRUE(a.IsChecked());
  EXPECT_FALSE(b.IsChecked());
  EXPECT_THAT(questions_.log, ElementsAre("chosen 82", "feedback"));
  EXPECT_GT(questions_.cleared, cleared);
}

TEST_F(FormQuestionWindowsTest, AnOrdinalRankTakenFromAnotherListClearsIt) {
  StartWith(11);
  CWndFormList& a = Window<CWndFormList>(kRankA);
  CWndFormList& b = Window<CWndFormList>(kRankB);
  ASSERT_EQ(b.Combo().GetCurSel(), 1);  // rank 2 from the question
  // A is given rank 2 (its second item), which B shows: B is cleared.
  a.Combo().SetCurSel(0);
  a.Combo().SetFocus();
  questions_.log.clear();
  testsupport::InjectKeyPress(platform::VK_DOWN);
  Pump();
  EXPECT_EQ(a.Combo().GetCurSel(), 1);
  EXPECT_EQ(b.Combo().GetCurSel(), -1);
  EXPECT_THAT(questions_.log, ElementsAre("order 0 84"));
}

}  // namespace
}  // namespace shelltest::form_windows_test
