// Documents in the headless player: RTF in the rich-text control and plain text (Windows-1252
// or UTF-16) in an edit field in the page's colours; missing and damaged files leave an empty
// control; hide, show, move, Change Contents and the zoom; page renderings without windows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/Action.h"
#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/Res.h"
#include "model/TitleData.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndDocument.h"
#include "platform/richtext/RichTextControl.h"
#include "platform/win/Controls.h"
#include "player/Bmp.h"
#include "player/PageMessages.h"
#include "player/PageRender.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"
#include "tests/support/InputInjector.h"

namespace shelltest::document_window_test {
namespace {

using namespace titlewriter;
using platform::Rect;

constexpr std::int32_t kPage = 11, kSecondPage = 12;
// Document objects: five on the first page and kUnplacedDoc alone on the second.
constexpr std::int32_t kRtfDoc = 80, kPlainDoc = 81, kWideDoc = 82, kMissingDoc = 83, kBrokenDoc = 84,
                       kUnplacedDoc = 85;
// Small images whose click actions hide, show, move or change the documents.
constexpr std::int32_t kHideButton = 90, kShowButton = 91, kMoveButton = 92, kChangeButton = 93;
// Resource ids lie below the next_id of 600 that DocumentTitle declares, as do all object ids
// above.
constexpr std::int32_t kRtfRes = 500, kPlainRes = 501, kWideRes = 502, kMissingRes = 503, kBrokenRes = 504;
// FromSize takes left, top, width and height; WindowRect comparisons below read the same
// rectangles back.
const Rect kRtfRect = Rect::FromSize(20, 20, 300, 150);
const Rect kPlainRect = Rect::FromSize(340, 20, 300, 150);
const Rect kWideRect = Rect::FromSize(20, 200, 300, 100);
const Rect kMissingRect = Rect::FromSize(340, 200, 300, 100);
const Rect kBrokenRect = Rect::FromSize(20, 320, 200, 80);
constexpr platform::Point kMovedTo{400, 350};
// The page colour as read from a grab shifted right by 8; root.background below holds the same
// colour in COLORREF byte order.
constexpr std::uint32_t kPageRgb = 0x336699;
constexpr std::int32_t kTextColour = 0x0000C0;  // COLORREF: dark red

// Latin text with accents in the ANSI code page, a euro as \u, Cyrillic in a font of charset
// 204, and enough lines to scroll.
std::string StoryRtf() {
  std::string rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
      "{\\f1\\froman\\fcharset204 Times New Roman;}}\\f0\\fs24 Caf\\'e9 \\u8364? na\\'efve\\par "
      "\\f1\\'c0\\'c1\\'c2 \\'e4\\'ee\\'ec\\par\\f0 ";
  // Thirty more paragraphs make the text taller than the 150-pixel window, which the first test
  // checks through ScrollRange.
  for (int i = 0; i < 30; ++i) rtf += "Line " + std::to_string(i) + "\\par ";
  return rtf + "}";
}

// Copies each char as one byte with no change of encoding, so "\x80" stays the single byte 0x80.
Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

Bytes Utf16File(std::u16string_view text) {
  Bytes bytes{0xFF, 0xFE};
  for (char16_t c : text) {
    bytes.push_back(std::uint8_t(c));
    bytes.push_back(std::uint8_t(c >> 8));
  }
  return bytes;
}

Bytes DocumentTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 600});
  w.Resources({{.id = kRtfRes, .kind = 0, .name = u"story", .path = u"story.rtf"},
               {.id = kPlainRes, .kind = 0, .name = u"notes", .path = u"notes.txt"},
               {.id = kWideRes, .kind = 0, .name = u"wide", .path = u"wide.txt"},
               {.id = kMissingRes, .kind = 0, .name = u"gone", .path = u"gone.rtf"},
               {.id = kBrokenRes, .kind = 0, .name = u"broken", .path = u"broken.RTF"}});
  PlateFields root = TitleNode(1, u"Documents");
  root.background = 0x996633;  // COLORREF of kPageRgb
  root.text_color = kTextColour;
  w.Plate("TITL", root);
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(kPage, 10));
  w.Plate("PAGE", Node(kSecondPage, 10));
  // Places a document on a page with the given box and resource and an empty document part.
  const auto document = [&](std::int32_t id, std::int32_t page, Rect r, std::int32_t resource) {
    w.Content(kObjectDocument,
              w.ContentBody(Base(id, page),
                            {.x = r.left, .y = r.top, .width = r.Width(), .height = r.Height(), .resource = resource},
                            w.DocumentOwn({})));
  };
  document(kRtfDoc, kPage, kRtfRect, kRtfRes);
  document(kPlainDoc, kPage, kPlainRect, kPlainRes);
  document(kWideDoc, kPage, kWideRect, kWideRes);
  document(kMissingDoc, kPage, kMissingRect, kMissingRes);
  document(kBrokenDoc, kPage, kBrokenRect, kBrokenRes);
  // No resource and a box of -1, -1 with zero size: the last test expects a 300 x 150 window with
  // an empty field.
  document(kUnplacedDoc, kSecondPage, Rect::FromSize(-1, -1, 0, 0), 0);
  // Small images that act on the RTF document when clicked.
  const auto button = [&](std::int32_t id, int x, ActionItemFields item) {
    // Each image is 10 x 10 at y = 560, below every document, so Click at (5, 5) lands inside it.
    w.Content(kObjectImage,
              w.ContentBody(Base(id, kPage), {.x = x, .y = 560, .width = 10, .height = 10}, w.ImageOwn({})));
    // The action object takes id + 100 and belongs to the image, firing on a click.
    w.Action({.base = Base(id + 100, id), .trigger = kTriggerClick, .main = item});
  };
  button(kHideButton, 700, {.type = kActionHide, .target = kRtfDoc});
  button(kShowButton, 720, {.type = kActionShow, .target = kRtfDoc});
  button(kMoveButton, 740, {.type = kActionMoveTo, .target = kRtfDoc, .x = kMovedTo.x, .y = kMovedTo.y});
  // Change Contents points the plain-text document at the RTF resource; the test checks the stored
  // resource does not change with it.
  button(kChangeButton, 760, {.type = kActionChangeContents, .target = kPlainDoc, .resource = kRtfRes});
  return w.Build();
}

// Only red and green are tested: the page colour 0x336699 has green 0x66, at or above 0x60, so the
// page never counts as dark, while black text does.
bool Dark(std::uint32_t rgb) { return ((rgb >> 16) & 0xFF) < 0x60 && ((rgb >> 8) & 0xFF) < 0x60; }

// RgbaImage pixels carry alpha in the low byte, so each is shifted right by 8 to RGB before the
// test.
int DarkPixels(const platform::RgbaImage& image, Rect r) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += Dark(image.At(x, y) >> 8);
  return count;
}

// The same count on a bitmap, whose pixels are masked to their low 24 bits instead of shifted.
int DarkPixels(const CBmp& picture, Rect r) {
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += Dark(picture.GetBitmap()->Pixel(x, y) & 0xFFFFFF);
  return count;
}

// Pixels that are not white: text of any colour on a document's page.
int InkPixels(const CBmp& picture, Rect r) {
  // Counts every pixel that is not exactly white, so coloured text counts as well as black.
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) count += (picture.GetBitmap()->Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  return count;
}

// Reddish pixels: text in the page's text colour.
int RedPixels(const platform::RgbaImage& image, Rect r) {
  // A pixel counts when red exceeds both green and blue by more than 60; text colour COLORREF
  // 0x0000C0 has red 0xC0 and no green or blue.
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const std::uint32_t p = image.At(x, y) >> 8;
      count += int((p >> 16) & 0xFF) > int((p >> 8) & 0xFF) + 60 && int((p >> 16) & 0xFF) > int(p & 0xFF) + 60;
    }
  }
  return count;
}

// The text area of a document, away from its border and scroll bar.
Rect TextArea(Rect r) { return {r.left + 4, r.top + 4, r.right - 24, r.bottom - 4}; }

class DocumentWindowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    WriteFile(folder_ + "/story.rtf", Of(StoryRtf()));
    // Single bytes in Windows-1252; the first test states the text they are read as.
    WriteFile(folder_ + "/notes.txt", Of("Na\xEFve r\xE9sum\xE9 \x80 5\r\nsecond line"));
    WriteFile(folder_ + "/wide.txt", Utf16File(u"\u03A9mega \u2603 snow"));
    // Badly formed RTF with unbalanced groups and out-of-range numbers; the document still shows
    // the word "broken".
    WriteFile(folder_ + "/broken.RTF",
              Of("{\\rtf1{{{\\fs99999999999999 broken \\'zz \\u-99999999999 \\bin999999 tail"));
    // Starting the title reads every resource, so files removed after this line are still named by
    // the title's resources.
    ASSERT_TRUE(Start(AddTitle("documents.qzt", DocumentTitle())));
  }

  CWndPage& Page() { return *View().GetActivePageWnd(); }
  CBaseObject* Object(std::int32_t id) { return app_->TitleData().FindObjectById(id); }
  CWndDocument& Document(std::int32_t id) {
    auto* window = dynamic_cast<CWndDocument*>(Page().FindObjectWnd(Object(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
  // Clicks at (5, 5) inside the object's window, then pumps so the click's action has run before
  // the test goes on.
  void Click(std::int32_t id) {
    testsupport::InjectClick(*Page().FindObjectWnd(Object(id)), {5, 5});
    Pump();
  }
  void GoTo(std::int32_t id) {
    View().GoToPage(dynamic_cast<CPlate*>(Object(id)), false, false, true);
    Pump();
  }
};

TEST_F(DocumentWindowTest, RtfAndPlainDocumentsShowTheirTextInAnyCodePage) {
  CWndDocument& rtf = Document(kRtfDoc);
  ASSERT_TRUE(rtf.IsRtf());
  ASSERT_NE(rtf.RichEdit(), nullptr);
  const std::u16string story = rtf.RichEdit()->View().Text();
  // Paragraph ends read back as \r\n; the expected start covers both paragraphs and the first
  // numbered line.
  const std::u16string start = u"Caf\u00E9 \u20AC na\u00EFve\r\n\u0410\u0411\u0412 \u0434\u043E\u043C\r\nLine 0";
  EXPECT_EQ(story.substr(0, start.size()), start);
  EXPECT_GT(rtf.RichEdit()->ScrollRange(), 0) << "the document is longer than its window";
  // The rich-text control fills its document window from the window's own origin.
  EXPECT_EQ(rtf.RichEdit()->WindowRect(), Rect::FromSize(0, 0, kRtfRect.Width(), kRtfRect.Height()));

  CWndDocument& plain = Document(kPlainDoc);
  ASSERT_FALSE(plain.IsRtf());
  ASSERT_NE(plain.Edit(), nullptr);
  EXPECT_EQ(plain.Edit()->GetText(), u"Na\u00EFve r\u00E9sum\u00E9 \u20AC 5\r\nsecond line");
  EXPECT_EQ(Document(kWideDoc).Edit()->GetText(), u"\u03A9mega \u2603 snow");

  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  EXPECT_GT(DarkPixels(page, TextArea(kRtfRect)), 100) << "the RTF text is drawn";
  EXPECT_GT(RedPixels(page, TextArea(kPlainRect)), 50) << "plain text takes the page's text colour";
  // (250, 120) within the plain document lies past its two short lines, so it shows the field's
  // white.
  EXPECT_EQ(page.At(kPlainRect.left + 250, kPlainRect.top + 120) >> 8, 0xFFFFFFu) << "on white";
  // None of these documents raises a message box while loading.
  EXPECT_EQ(ui_.message_boxes.size(), 0u);
}

TEST_F(DocumentWindowTest, MissingAndDamagedFilesLeaveAnEmptyControlWithoutAMessage) {
  // A file missing when the title opens takes its resource with it: an empty field.
  CWndDocument& missing = Document(kMissingDoc);
  // The missing file left the model object with no resource at all, and the window shows an empty
  // edit field.
  EXPECT_EQ(missing.GetModelObject()->GetResource(), nullptr);
  ASSERT_NE(missing.Edit(), nullptr);
  EXPECT_EQ(missing.Edit()->GetText(), u"");
  ASSERT_NE(Document(kBrokenDoc).RichEdit(), nullptr) << ".RTF in capitals is RTF";
  EXPECT_NE(Document(kBrokenDoc).RichEdit()->View().Text().find(u"broken"), std::u16string::npos);
  // A file that goes while the title runs: the media recheck leaves the shown text alone.
  std::filesystem::remove(folder_ + "/story.rtf");
  // The recheck runs after story.rtf is gone; the RTF document keeps the text it already shows.
  Page().Send(kMsgRecheckMedia);
  Pump();
  EXPECT_EQ(Document(kRtfDoc).RichEdit()->View().Text().substr(0, 4), u"Caf\u00E9");
  EXPECT_EQ(ui_.message_boxes.size(), 0u);
  const platform::RgbaImage page = testsupport::GrabWindow(Page());
  EXPECT_EQ(DarkPixels(page, TextArea(kMissingRect)), 0);
  // The missing document's field is plain white with no dark pixels.
  EXPECT_EQ(page.At(kMissingRect.left + 50, kMissingRect.top + 50) >> 8, 0xFFFFFFu);
}

TEST_F(DocumentWindowTest, AChangedFileIsShownAfterTheMediaRecheck) {
  // Nothing has changed since start, so the first recheck reports 0.
  EXPECT_EQ(Page().Send(kMsgRecheckMedia), 0);
  const std::string file = folder_ + "/notes.txt";
  WriteFile(file, Of("rewritten"));
  // Moving the write time 10 s ahead makes the change show in the file's time even if the rewrite
  // falls in the same clock tick.
  std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(10));
  EXPECT_EQ(Page().Send(kMsgRecheckMedia), 1);
  // The new text is in the field as soon as the recheck returns, with no Pump in between.
  EXPECT_EQ(Document(kPlainDoc).Edit()->GetText(), u"rewritten");
}

TEST_F(DocumentWindowTest, TheExecutorHidesShowsMovesAndChangesDocuments) {
  Click(kHideButton);
  EXPECT_FALSE(Document(kRtfDoc).IsVisible());
  platform::RgbaImage page = testsupport::GrabWindow(Page());
  // Hidden, the document leaves the page colour showing where it stood.
  EXPECT_EQ(page.At(kRtfRect.left + 100, kRtfRect.top + 100) >> 8, kPageRgb);

  Click(kShowButton);
  page = testsupport::GrabWindow(Page());
  EXPECT_GT(DarkPixels(page, TextArea(kRtfRect)), 100);

  Click(kMoveButton);
  // Move To changes only the position: the size stays 300 x 150.
  EXPECT_EQ(Document(kRtfDoc).WindowRect(), Rect::FromSize(kMovedTo.x, kMovedTo.y, 300, 150));
  page = testsupport::GrabWindow(Page());
  EXPECT_GT(DarkPixels(page, TextArea(Rect::FromSize(kMovedTo.x, kMovedTo.y, 300, 150))), 100);
  EXPECT_EQ(page.At(kRtfRect.left + 100, kRtfRect.top + 100) >> 8, kPageRgb) << "the old place is page again";

  // Plain text becomes RTF: the edit field gives way to the rich-text control.
  Click(kChangeButton);
  CWndDocument& changed = Document(kPlainDoc);
  EXPECT_TRUE(changed.IsRtf());
  // The plain edit field is gone once the document shows RTF, so Edit returns null.
  EXPECT_EQ(changed.Edit(), nullptr);
  ASSERT_NE(changed.RichEdit(), nullptr);
  EXPECT_EQ(changed.RichEdit()->View().Text().substr(0, 4), u"Caf\u00E9");
  // Only the shown content changes; the model object still names kPlainRes.
  EXPECT_EQ(changed.GetModelObject()->GetResource()->GetId(), kPlainRes) << "the stored resource stays";
}

TEST_F(DocumentWindowTest, RtfFontSizesFollowTheZoom) {
  // The RTF's \fs24 gives 24 half points at the default zoom.
  EXPECT_EQ(Document(kRtfDoc).RichEdit()->View().FirstCharFormat().half_points, 24);
  View().SetZoom(150);
  // The test reaches the zoomed size by leaving and entering the page again after the zoom is set.
  GoTo(kSecondPage);
  GoTo(kPage);
  // 24 half points at 150 percent: 24 * 150 / 100 = 36.
  EXPECT_EQ(Document(kRtfDoc).RichEdit()->View().FirstCharFormat().half_points, 36);
}

TEST_F(DocumentWindowTest, PageRenderingsDrawDocumentsWithAndWithoutWindows) {
  // Renders once from the live page window and once with no window, drawing documents from the
  // model.
  for (CWndPage* window : {&Page(), static_cast<CWndPage*>(nullptr)}) {
    CBmp picture;
    // 785 x 600 covers every document box and the buttons at y = 560.
    ASSERT_TRUE(picture.Create(785, 600));
    RenderPageToBitmap(*picture.GetDC(), window, *View().GetCurrentPage(), -1, -1, 0, 0, true);
    const char* how = window ? "live windows" : "from the model";
    EXPECT_GT(DarkPixels(picture, TextArea(kRtfRect)), 100) << how;
    EXPECT_GT(InkPixels(picture, TextArea(kWideRect)), 30) << how;
    // The missing document still draws white where its field would be, in both renderings.
    EXPECT_EQ(picture.GetBitmap()->Pixel(kMissingRect.left + 50, kMissingRect.top + 50) & 0xFFFFFF, 0xFFFFFFu) << how;
  }
}

TEST_F(DocumentWindowTest, AnUnplacedDocumentTakes300By150) {
  GoTo(kSecondPage);
  CWndDocument& unplaced = Document(kUnplacedDoc);
  EXPECT_EQ(unplaced.WindowRect().Width(), 300);
  EXPECT_EQ(unplaced.WindowRect().Height(), 150);
  EXPECT_EQ(unplaced.Edit()->GetText(), u"") << "no file: an empty field";
}

TEST(DocumentFileTest, FontSizesScaleWhileOtherControlWordsStay) {
  struct Case {
    std::string_view rtf;
    int zoom;
    std::string_view scaled;
  };
  // Sizes are scaled by zoom / 100 and rounded down: \fs7 at 150 gives 10.5, kept as 10; \fs24 at
  // 50 gives 12.
  const Case cases[] = {
      {"{\\fonttbl{\\f0\\fswiss Arial;}}\\fs24 a", 150, "{\\fonttbl{\\f0\\fswiss Arial;}}\\fs36 a"},
      {"\\fs24 a", 100, "\\fs24 a"},
      {"\\fs7\\fs20\\b", 150, "\\fs10\\fs30\\b"},
      {"\\fs24", 50, "\\fs12"},
      {"\\fs \\fs-4 x", 200, "\\fs \\fs-4 x"},        // no size: copied as it stands
      {"a\\\\fs24 b", 200, "a\\\\fs24 b"},            // an escaped backslash, then text
      {"\\fs99999999999999", 200, "\\fs2000000000"},  // a huge size is capped, never overflows
  };
  // Each case is checked with its input in the failure text.
  for (const Case& c : cases) EXPECT_EQ(CWndDocument::ScaleRtfFontSizes(c.rtf, c.zoom), c.scaled) << c.rtf;
}

TEST(DocumentFileTest, RtfIsKnownByTheEndOfThePath) {
  struct Case {
    std::u16string_view path;
    bool rtf;
  };
  // Only a path ending in ".rtf", in any case, counts as RTF; "rtf" alone and "storyrtf" have no
  // dot before it.
  for (const Case& c : {Case{u"docs\\story.rtf", true}, Case{u"STORY.RTF", true}, Case{u"a.Rtf", true},
                        Case{u"story.rtf.txt", false}, Case{u"rtf", false}, Case{u"storyrtf", false}}) {
    EXPECT_EQ(CWndDocument::IsRtfFile(c.path), c.rtf) << std::string(c.path.begin(), c.path.end());
  }
}

TEST(DocumentFileTest, PlainTextIsUtf16AfterItsMarkElseWindows1252) {
  // FF FE mark, then A9 03 for U+03A9 and 78 00 for 'x', low byte first.
  const std::string wide("\xFF\xFE\xA9\x03x\x00", 6);
  EXPECT_EQ(CWndDocument::PlainDocumentText(wide), u"\u03A9x");
  // The extra "y" leaves a lone final byte, which is dropped rather than read as half a character.
  EXPECT_EQ(CWndDocument::PlainDocumentText(wide + "y"), u"\u03A9x") << "an odd last byte is no character";
  // Without the mark each of the four bytes becomes one character, the zero byte included.
  EXPECT_EQ(CWndDocument::PlainDocumentText(wide.substr(2)), std::u16string(u"\u00A9\u0003x\0", 4))
      << "without the mark the same bytes are ANSI";
  // In Windows-1252, 0x80 is the euro sign and 0xE9 is é.
  EXPECT_EQ(CWndDocument::PlainDocumentText("\x80 caf\xE9"), u"\u20AC caf\u00E9");
}

TEST(DocumentFileTest, ADocumentOf4096BytesIsReadWhole) {
  // A folder under HOME, outside the shell test's folder, since this test has no fixture.
  const std::string folder = std::string(std::getenv("HOME")) + "/page-sized";
  std::filesystem::create_directories(folder);
  // Exactly 4096 bytes: the file must come back whole, with nothing lost or added at that size.
  const std::string bytes(4096, 'd');
  WriteFile(folder + "/page.txt", Bytes(bytes.begin(), bytes.end()));
  CTitleData title;
  CRes resource(title);
  resource.SetFullPath(std::u16string(folder.begin(), folder.end()) + u"/page.txt");
  // The bytes come back unchanged from the file named by the resource's full path.
  EXPECT_EQ(CWndDocument::ReadDocumentBytes(resource), bytes);
}

}  // namespace
}  // namespace shelltest::document_window_test
