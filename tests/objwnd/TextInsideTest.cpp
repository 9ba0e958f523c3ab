// Objects placed inside a text block, and what a text window does beyond showing its text:
// the default box of an unplaced text, copying links as addresses, the keys the text area takes
// as commands, and the question hooks of items and targets made of text.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/ObjText.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndButton.h"
#include "objwnd/WndImage.h"
#include "objwnd/WndText.h"
#include "platform/richtext/RichTextView.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"
#include "player/Bmp.h"
#include "player/PageRender.h"
#include "player/PageServices.h"
#include "player/PlayerMessages.h"
#include "player/WndPage.h"
#include "tests/objwnd/ObjwndTestSupport.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::text_inside_test {
namespace {

using ::testing::ElementsAre;
using namespace titlewriter;

// Ids of the host text, its inline image and button, the narrow text with its wide picture, the
// unplaced text and the linked text.
constexpr std::int32_t kHost = 70, kInlineImage = 71, kInlineButton = 72, kNarrow = 73, kWidePicture = 74,
                       kUnplaced = 75, kLinked = 76;
constexpr std::int32_t kShort = 83, kHiddenImage = 84;
constexpr std::int32_t kQuestion = 80, kItemText = 81, kItemImage = 82;
constexpr std::int32_t kLeftArrowCode = 176;  // a key trigger's code for the left arrow
// Resource ids of the red, blue and wide bitmaps. SetUp writes files with these names.
constexpr std::int32_t kRedRes = 300, kBlueRes = 301, kWideRes = 302;

// Builds one page with a host text holding an image and a button, a narrow text holding a wider
// image, an unplaced text, and a text with two links. It also holds a short text whose picture
// runs past its bottom, a question group with a text item and a picture item, and a key action.
Bytes InsideTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Resources({{.id = kRedRes, .kind = 2, .name = u"red", .path = u"red.bmp"},
               {.id = kBlueRes, .kind = 2, .name = u"blue", .path = u"blue.bmp"},
               {.id = kWideRes, .kind = 2, .name = u"wide", .path = u"wide.bmp"}});
  PlateFields root = TitleNode(1, u"Inside texts");
  // The green background differs from the white fills and from the red and blue pictures counted
  // below.
  root.background = 0x00FF00;
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(11, 10));
  // The host sits at 250,100. Tests add this offset to window positions inside it to get page
  // coordinates.
  w.Content(kObjectText, w.ContentBody(Base(kHost, 11), {.x = 250, .y = 100, .width = 400, .height = 200},
                                       w.TextOwn({.text = "Words before the objects.", .fill = 0xFFFFFF})));
  w.Content(
      kObjectImage,
      w.ContentBody(Base(kInlineImage, kHost),
                    {.x = 0, .y = 0, .width = 40, .height = 20, .resource = kRedRes, .flags = 0x4000}, w.ImageOwn({})));
  w.Content(kObjectButton,
            w.ContentBody(Base(kInlineButton, kHost),
                          {.x = 0, .y = 0, .width = 40, .height = 20, .resource = kBlueRes, .flags = 0x4000},
                          w.ButtonOwn({.click = {.type = kActionDisplayMessage, .text = u"pressed"}})));
  w.Content(kObjectText, w.ContentBody(Base(kNarrow, 11), {.x = 500, .y = 300, .width = 100, .height = 100},
                                       w.TextOwn({.text = "narrow", .fill = 0xFFFFFF})));
  w.Content(kObjectImage,
            w.ContentBody(Base(kWidePicture, kNarrow),
                          {.x = 0, .y = 0, .width = 150, .height = 20, .resource = kWideRes, .flags = 0x4000},
                          w.ImageOwn({})));
  // A position of -1,-1 with zero size leaves the text unplaced. The test expects a 200 by 80
  // default box for it.
  w.Content(kObjectText, w.ContentBody(Base(kUnplaced, 11), {.x = -1, .y = -1, .width = 0, .height = 0},
                                       w.TextOwn({.text = "unplaced", .fill = 0xFFFFFF})));
  // The hyperlinks point to action ids 5 and 6. The links list below maps those ids to a web go-to
  // and a mail action, and copying must put their real targets in their place.
  const std::string rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Visit "
      "{\\field{\\*\\fldinst HYPERLINK \"##Action 5\"}{\\fldrslt our site}} or "
      "{\\field{\\*\\fldinst HYPERLINK \"##Action 6\"}{\\fldrslt write}}\\par}";
  w.Content(
      kObjectText,
      w.ContentBody(
          Base(kLinked, 11), {.x = 20, .y = 450, .width = 400, .height = 60},
          w.TextOwn(
              {.text = rtf,
               .fill = 0xFFFFFF,
               .links = {
                   {.type = kActionGoTo, .target_kind = kGoToWebAddress, .text = u"http://example.org/", .link_id = 5},
                   {.type = kActionMailTo, .text = u"tutor@example.org", .link_id = 6}}})));
  // A text too short for the picture after its second line.
  w.Content(kObjectText, w.ContentBody(Base(kShort, 11), {.x = 20, .y = 300, .width = 200, .height = 40},
                                       w.TextOwn({.text = "Line one\r\nLine two", .fill = 0xFFFFFF, .margin = 5})));
  w.Content(
      kObjectImage,
      w.ContentBody(Base(kHiddenImage, kShort),
                    {.x = 0, .y = 0, .width = 40, .height = 20, .resource = kRedRes, .flags = 0x4000}, w.ImageOwn({})));
  // Items of a drag-and-drop question: a text and a picture.
  w.Group("OQST", Base(kQuestion, 11));
  w.Content(kObjectText, w.ContentBody(Base(kItemText, kQuestion), {.x = 600, .y = 500, .width = 100, .height = 40},
                                       w.TextOwn({.text = "item", .fill = 0xFFFFFF})));
  w.Content(kObjectImage,
            w.ContentBody(Base(kItemImage, kQuestion),
                          {.x = 700, .y = 500, .width = 40, .height = 20, .resource = kRedRes}, w.ImageOwn({})));
  // Key-triggered action that shows "left" when the left arrow is pressed.
  w.Action({.base = Base(77, 11),
            .trigger = kTriggerKey,
            .main = {.type = kActionDisplayMessage, .text = u"left"},
            .key = kLeftArrowCode});
  return w.Build();
}

class TextInsideTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    // Bitmap sizes match the objects, 40 by 20 for red and blue and 150 by 20 for wide. The pixel
    // counts below rely on them.
    WriteFile(folder_ + "/red.bmp", SolidBmp(40, 20, 0xFF0000));
    WriteFile(folder_ + "/blue.bmp", SolidBmp(40, 20, 0x0000FF));
    WriteFile(folder_ + "/wide.bmp", SolidBmp(150, 20, 0xFFFF00));
    ASSERT_TRUE(Start(AddTitle("inside.qzt", InsideTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  // Model object for an id, as a CCWObject, looked up in the title data.
  CCWObject& Model(std::int32_t id) { return *dynamic_cast<CCWObject*>(app_->TitleData().FindObjectById(id)); }
  template <typename Window>
  Window& Wnd(std::int32_t id) {
    auto* window = dynamic_cast<Window*>(Page().FindObjectWnd(&Model(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // Texts of the message boxes shown so far, in order.
  std::vector<std::u16string> Messages() const {
    std::vector<std::u16string> texts;
    for (const auto& box : ui_.message_boxes) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(TextInsideTest, InlineObjectsSitInTheTextAfterItsWords) {
  CWndText& host = Wnd<CWndText>(kHost);
  CWndImage& image = Wnd<CWndImage>(kInlineImage);
  CWndButton& button = Wnd<CWndButton>(kInlineButton);
  EXPECT_EQ(image.Parent(), &host);
  EXPECT_EQ(button.Parent(), &host);
  EXPECT_THAT(host.ChildWindows(), ElementsAre(&image, &button));
  // The host finds its inline window from the model object.
  EXPECT_EQ(host.FindInlineWindow(Model(kInlineButton)), &button);
  // Placed by the text's layout, one after the other, and no longer marked as waiting for it.
  for (std::int32_t id : {kInlineImage, kInlineButton}) {
    // Layout clears the inside-text flag once it has placed each object.
    EXPECT_EQ(Model(id).GetContentFlags() & kContentInsideText, 0u) << id;
    const platform::Rect r = Page().FindObjectWnd(&Model(id))->WindowRect();
    // Only the top-left corner is checked to lie inside the host's client area.
    EXPECT_TRUE(host.ClientRect().Contains({r.left, r.top})) << id;
  }
  // The button is placed to the right of the image, with no overlap.
  EXPECT_GE(button.WindowRect().left, image.WindowRect().right);
  // The models follow their windows, in page coordinates.
  const ObjectRect stored = Model(kInlineImage).GetRect();
  // The stored rectangle is the host's page origin plus the window's position in the host. For
  // example, a window left of 40 gives a stored left of 290.
  EXPECT_EQ(stored.left, 250 + image.WindowRect().left);
  EXPECT_EQ(stored.top, 100 + image.WindowRect().top);

  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  const platform::Rect red = image.PageRectOnPage(), blue = button.PageRectOnPage();
  // Every pixel of each object's page rectangle shows its colour, 800 of them each, so neither the
  // text nor the fill covers them.
  EXPECT_EQ(objwndtest::CountPixels(page, red, 0xFF0000FFu), 40 * 20);
  EXPECT_EQ(objwndtest::CountPixels(page, blue, 0x0000FFFFu), 40 * 20);
}

TEST_F(TextInsideTest, APageRenderingDrawsInlineObjectsWhereTheTextPlacedThem) {
  CBmp picture;
  ASSERT_TRUE(picture.Create(785, 600));
  // With a null window, the rendering draws from the models, so it must use the positions the
  // layout stored.
  RenderPageToBitmap(*picture.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
  const platform::Rect red = Wnd<CWndImage>(kInlineImage).PageRectOnPage();
  const platform::Rect blue = Wnd<CWndButton>(kInlineButton).PageRectOnPage();
  int reds = 0, blues = 0;
  // Pixels are compared on their low 24 bits as 0xRRGGBB.
  for (int y = red.top; y < red.bottom; ++y)
    for (int x = red.left; x < red.right; ++x) reds += (picture.GetBitmap()->Pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  for (int y = blue.top; y < blue.bottom; ++y)
    for (int x = blue.left; x < blue.right; ++x) blues += (picture.GetBitmap()->Pixel(x, y) & 0xFFFFFF) == 0x0000FF;
  EXPECT_EQ(reds, 40 * 20);
  EXPECT_EQ(blues, 40 * 20);
}

TEST_F(TextInsideTest, AnInlineObjectIsCutAtTheEdgeOfTheTextArea) {
  const platform::Rect placed = Wnd<CWndImage>(kHiddenImage).WindowRect();
  // On the second line, running over the inner area's bottom (margin 5 in a box 40 high).
  ASSERT_LT(placed.top, 35);
  ASSERT_GT(placed.bottom, 35);
  // Only rows above 35, the box height of 40 minus the margin of 5, may show, each 40 pixels wide.
  // For example, a top of 25 leaves 10 rows, or 400 pixels.
  const int shown = 40 * (35 - placed.top);
  // Searches well below the text's 40-high box, so any red drawn past the cut would be counted.
  const platform::Rect around{20, 300, 220, 380};
  EXPECT_EQ(objwndtest::CountPixels(testsupport::GrabWindow(Page()), around, 0xFF0000FFu), shown);
  CBmp picture;
  ASSERT_TRUE(picture.Create(785, 600));
  // The windowless rendering must cut the picture at the same line.
  RenderPageToBitmap(*picture.GetDC(), nullptr, *View().GetCurrentPage(), -1, -1, 0, 0, true);
  int reds = 0;
  for (int y = around.top; y < around.bottom; ++y)
    for (int x = around.left; x < around.right; ++x) reds += (picture.GetBitmap()->Pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_EQ(reds, shown);
}

TEST_F(TextInsideTest, AButtonInsideATextRunsItsClick) {
  // A click inside the inline button runs its display-message action.
  testsupport::InjectClick(Wnd<CWndButton>(kInlineButton), {5, 5});
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"pressed"));
}

TEST_F(TextInsideTest, AnInlineObjectWiderThanItsTextWidensTheText) {
  // The 150-wide image widens the 100-wide text to exactly its own width.
  EXPECT_EQ(Wnd<CWndText>(kNarrow).WindowRect().Width(), 150);
}

TEST_F(TextInsideTest, AnUnplacedTextGetsTheDefaultBox) {
  const platform::Rect r = Wnd<CWndText>(kUnplaced).WindowRect();
  // The default box is 200 by 80, and the model's stored rectangle takes the new width too.
  EXPECT_EQ(r.Width(), 200);
  EXPECT_EQ(r.Height(), 80);
  const ObjectRect stored = Model(kUnplaced).GetRect();
  EXPECT_EQ(stored.right - stored.left, 200);
}

TEST_F(TextInsideTest, TheTextAreaHidesShowsAndPlacesItsInlineWindows) {
  CWndText& host = Wnd<CWndText>(kHost);
  CWndImage& image = Wnd<CWndImage>(kInlineImage);
  // The message carries the inline object's id and a state value. In this test 3 clears the
  // image's may-draw flag and 4 sets it again.
  host.Send(kMsgTextInlineState, kInlineImage, 3);
  EXPECT_EQ(image.GetFlags() & CWndObject::kFlagMayDraw, 0u);
  host.Send(kMsgTextInlineState, kInlineImage, 4);
  EXPECT_NE(image.GetFlags() & CWndObject::kFlagMayDraw, 0u);

  // The packed value holds y in the high 16 bits and x in the low 16 bits, so (60<<16)|100 places
  // the image at 100,60 in the host. The call returns 1 because the image moved.
  EXPECT_EQ(host.Send(kMsgTextInlinePlaced, kInlineImage, (60 << 16) | 100), 1);
  EXPECT_EQ(image.WindowRect(), (platform::Rect{100, 60, 140, 80}));
  // The model follows in page coordinates: 250 plus 100 gives 350.
  EXPECT_EQ(Model(kInlineImage).GetRect().left, 350);
  // Already there: nothing to do.
  EXPECT_EQ(host.Send(kMsgTextInlinePlaced, kInlineImage, (60 << 16) | 100), 0);
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  // The page area at 350,160 is 250+100 by 100+60, and it is the image's full 40 by 20, all red.
  EXPECT_EQ(objwndtest::CountPixels(page, {350, 160, 390, 180}, 0xFF0000FFu), 40 * 20);
}

TEST_F(TextInsideTest, CopiedLinksCarryTheirAddresses) {
  CWndText& text = Wnd<CWndText>(kLinked);
  text.GetView()->SelectAll();
  ASSERT_TRUE(text.HasSelection());
  // Copying rewrites each internal action link into the target of its action. A mail action's
  // address gets a MailTo: prefix, and no action reference is left.
  Frame().Send(platform::WM_COMMAND, kCmdEditCopy, 0);
  const std::string rtf = platform::ClipboardRtf();
  EXPECT_NE(rtf.find("HYPERLINK \"http://example.org/\""), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\"MailTo:tutor@example.org\""), std::string::npos) << rtf;
  EXPECT_EQ(rtf.find("##Action"), std::string::npos) << rtf;
  // The plain text keeps only the words the links display.
  EXPECT_TRUE(platform::ClipboardText().starts_with(u"Visit our site or write"));
}

TEST_F(TextInsideTest, ASelectionDraggedByTheLearnerShowsAndCopiesWithControlC) {
  CWndText& text = Wnd<CWndText>(kLinked);
  // The window is grabbed before the drag so the test can see that the selection is drawn.
  const platform::RgbaImage before = testsupport::GrabWindow(text);
  // Drags from near the left edge to the far right of a lower line, across both links.
  testsupport::InjectMouseDown(text, {2, 10});
  testsupport::InjectMouseMove(text, {390, 30});
  testsupport::InjectMouseUp(text, {390, 30});
  Pump();
  ASSERT_TRUE(text.HasSelection());
  EXPECT_NE(testsupport::GrabWindow(text).pixels, before.pixels);
  platform::SetClipboardText(u"");
  text.SetFocus();
  // Ctrl+C on the focused text copies without the frame's command.
  testsupport::InjectKeyPress('C', platform::MOD_CONTROL, &text);
  Pump();
  EXPECT_NE(platform::ClipboardRtf().find("\"http://example.org/\""), std::string::npos);
  EXPECT_TRUE(Messages().empty());  // a drag is no link click
}

// The text area takes arrow keys to move its caret, yet the page's key action on the left arrow
// must still run.
TEST_F(TextInsideTest, ArrowKeysTakenByTheTextAreaStillFireKeyTriggers) {
  CWndText& text = Wnd<CWndText>(kLinked);
  text.SetFocus();
  testsupport::InjectKeyPress(platform::VK_LEFT, 0, &text);
  Pump();
  EXPECT_THAT(Messages(), ElementsAre(u"left"));
}

// Records what the text window hands to the question mechanics.
class QuestionRecorder : public IPageQuestions {
 public:
  explicit QuestionRecorder(const CBaseObject* choice) : choice_(choice) {}
  bool IsQuestionChoiceObject(const CBaseObject& object) override { return &object == choice_; }
  bool OnQuestionObjectClick(CWndPage&, CWndObject& window, int x, int y) override { return Record(window, 'c', x, y); }
  bool DragQuestionObject(CWndPage&, CWndObject& window, int x, int y) override { return Record(window, 'd', x, y); }
  bool DropQuestionObject(CWndPage&, CWndObject& window, int x, int y) override { return Record(window, 'u', x, y); }
  // One recorded hook: 'c' for click, 'd' for drag, 'u' for drop, with the point as passed in the
  // window's coordinates.
  struct Call {
    char what;
    platform::Point point;
    bool operator==(const Call&) const = default;
  };
  std::vector<Call> calls;

 private:
  // Only the choice's window shows a question item; every other window keeps its own handling.
  bool Record(CWndObject& window, char what, int x, int y) {
    if (window.GetModelObject() != choice_) return false;
    calls.push_back({what, {x, y}});
    return true;
  }

  const CBaseObject* choice_;
};

TEST_F(TextInsideTest, ATextThatIsAQuestionChoiceHandsItsPointerToTheQuestion) {
  QuestionRecorder recorder(&Model(kHost));
  // The recorder is installed for this test only. The previous mechanics are put back so later
  // steps and tests see the usual handling.
  IPageQuestions* previous = SetPageQuestions(&recorder);
  CWndText& host = Wnd<CWndText>(kHost);
  testsupport::InjectMouseDown(host, {30, 10});
  testsupport::InjectMouseMove(host, {35, 12});
  testsupport::InjectMouseUp(host, {35, 12});
  Pump();
  SetPageQuestions(previous);
  using Call = QuestionRecorder::Call;
  // Press, move and release reach the click, drag and drop hooks in that order, with the points
  // given in the host window.
  EXPECT_THAT(recorder.calls, ElementsAre(Call{'c', {30, 10}}, Call{'d', {35, 12}}, Call{'u', {35, 12}}));

  // Another text is no choice: nothing goes to the question mechanics.
  recorder.calls.clear();
  previous = SetPageQuestions(&recorder);
  testsupport::InjectClick(Wnd<CWndText>(kNarrow), {5, 5});
  Pump();
  SetPageQuestions(previous);
  EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(TextInsideTest, AQuestionsPictureItemHandsItsPressToTheQuestion) {
  // Only a press is sent to the picture item, so only the click hook is expected.
  QuestionRecorder recorder(&Model(kItemImage));
  IPageQuestions* previous = SetPageQuestions(&recorder);
  testsupport::InjectMouseDown(Wnd<CWndImage>(kItemImage), {4, 3});
  Pump();
  SetPageQuestions(previous);
  using Call = QuestionRecorder::Call;
  EXPECT_THAT(recorder.calls, ElementsAre(Call{'c', {4, 3}}));
}

TEST_F(TextInsideTest, ItemsPairedWithADropPointAreCentredOnIt) {
  for (std::int32_t id : {kItemText, kItemImage}) {
    // DropPoints pairs the item with the point 300,400. The title is started again while it is
    // installed, so the pairing applies when the page opens.
    objwndtest::DropPoints pairing(id, {300, 400});
    IPageQuestions* previous = SetPageQuestions(&pairing);
    ASSERT_TRUE(Start(AddTitle("inside.qzt", InsideTitle())));
    SetPageQuestions(previous);
    CWndObject* window = Page().FindObjectWnd(&Model(id));
    ASSERT_NE(window, nullptr);
    const platform::Rect r = window->WindowRect();
    // The centre is found by integer division, and on both axes it must land on the drop point.
    EXPECT_EQ((r.left + r.right) / 2, 300) << id;
    EXPECT_EQ((r.top + r.bottom) / 2, 400) << id;
  }
}

}  // namespace
}  // namespace shelltest::text_inside_test
