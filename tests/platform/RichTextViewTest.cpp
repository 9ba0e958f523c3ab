// The rich-text area as text windows drive it: loading, replacing text in the format of the
// first character, selection, copy through the clipboard service, and input reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/richtext/RichTextView.h"
#include "platform/richtext/RtfReader.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"

namespace rich_text_view_test {

using namespace platform::richtext;

namespace {

// A styled document: a centred paragraph in Times New Roman at 32 half-points, bold, colour 1 and
// highlight 2, then a link field showing "link" in plain format, "tail" in Arial and a second
// paragraph, so its text reads "Scorelinktail\r\nsecond".
constexpr const char* kStyled =
    R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}{\colortbl;\red200\green0\blue0;\red0\green0\blue255;})"
    R"(\pard\qc\f1\fs32\b\cf1\highlight2 Score{\field{\*\fldinst HYPERLINK "##Action 1"}{\fldrslt\plain link}})"
    R"(\plain\f0 tail\par second})";

// Records each write the view makes through the installed ClipboardWriter, as its RTF and
// plain-text pair, in order.
struct FakeClipboard {
  std::vector<std::pair<std::string, std::u16string>> copies;
  ClipboardWriter Writer() {
    return [this](const std::string& rtf, const std::u16string& text) { copies.emplace_back(rtf, text); };
  }
};

}  // namespace

TEST(RichTextView, BufferIsRtfOnlyWhenItStartsSo) {
  RichTextView view;
  CharFormat plain;
  plain.face = u"Courier New";
  plain.half_points = 18;
  view.SetDefaultFont(plain);
  view.SetBuffer("{\\rtf1 x}");
  EXPECT_EQ(view.Text(), u"x");
  // The same markup after a leading space is taken as literal text, the byte 0xE9 comes back as
  // U+00E9, and the first character takes the default font set above.
  view.SetBuffer(" {\\rtf1 x}\r\nline \xe9");
  EXPECT_EQ(view.Text(), u" {\\rtf1 x}\r\nline \u00e9");
  EXPECT_EQ(view.FirstCharFormat(), plain);
  // The buffer comes back as RTF that reads to the same document.
  const RichDocument doc = view.Document();
  view.SetBuffer(view.GetBuffer());
  EXPECT_TRUE(view.Document() == doc);
}

TEST(RichTextView, ReplaceAllTextKeepsTheFirstCharacterFormat) {
  RichTextView view;
  view.SetBuffer(kStyled);
  const CharFormat first = view.FirstCharFormat();
  EXPECT_EQ(first.face, u"Times New Roman");
  EXPECT_EQ(first.half_points, 32);
  EXPECT_TRUE(first.bold);
  // Colours compare as 0x00BBGGRR values: colour-table entry 1 (red 200) gives 200, and highlight
  // entry 2 (blue 255) gives 0xFF0000.
  EXPECT_EQ(first.color, 200u);
  EXPECT_EQ(first.background, 0xFF0000u);
  // The new text replaces the link too, so each run checked below carries the first character's
  // format and no field (-1).
  view.ReplaceAllText(u"42 points\r\nwell done");
  EXPECT_TRUE(view.IsModified());
  const RichDocument& doc = view.Document();
  ASSERT_EQ(doc.paragraphs.size(), 2u);
  EXPECT_EQ(view.Text(), u"42 points\r\nwell done");
  for (const Paragraph& para : doc.paragraphs) {
    EXPECT_EQ(para.format.align, Align::Center);
    for (const platform::richtext::Run& run : para.runs) {
      EXPECT_EQ(run.format, first);
      EXPECT_EQ(run.field, -1);
    }
  }
  // The replaced text survives the trip through RTF with its format.
  const RichDocument reread = ReadRtf(view.GetBuffer());
  EXPECT_EQ(reread.paragraphs[0].runs[0].format, first);
}

TEST(RichTextView, ReplaceSelectionAndInsert) {
  RichTextView view;
  view.SetBuffer(kStyled);
  // Positions count characters of the plain text, and a paragraph end counts as one position, as
  // the next selection shows.
  view.Select(1, 4);  // "cor"
  EXPECT_EQ(view.SelectedText(), u"cor");
  view.ReplaceSelection(u"XY");
  EXPECT_EQ(view.Text(), u"SXYelinktail\r\nsecond");
  EXPECT_FALSE(view.HasSelection());
  // Across a paragraph end.
  view.Select(11, 14);
  EXPECT_EQ(view.SelectedText(), u"l\r\ns");
  view.ReplaceSelection(u"-");
  EXPECT_EQ(view.Text(), u"SXYelinktai-econd");
  // Without a position the text is appended at the end in Arial, the format of the last run; at
  // position 0 it takes Times New Roman like the first character.
  view.InsertText(u"!");
  EXPECT_EQ(view.Text(), u"SXYelinktai-econd!");
  EXPECT_EQ(view.Document().paragraphs[0].runs.back().format.face, u"Arial");
  view.InsertText(u"> ", 0);
  EXPECT_EQ(view.Document().paragraphs[0].runs.front().format.face, u"Times New Roman");
  view.SetModified(false);
  EXPECT_FALSE(view.IsModified());
}

TEST(RichTextView, CopyPutsRtfAndTextOnTheClipboard) {
  RichTextView view;
  view.SetBuffer(kStyled);
  FakeClipboard clipboard;
  // Copy returns false both before a writer is installed and while the selection is empty.
  EXPECT_FALSE(view.Copy());  // no clipboard yet
  view.SetClipboard(clipboard.Writer());
  EXPECT_FALSE(view.Copy());  // nothing selected
  // An end of -1 runs the selection to the end of the text, so from position 3 it holds
  // "relinktail\r\nsecond".
  view.Select(3, -1);
  std::vector<std::string> order;
  Callbacks callbacks;
  // Returning 0 lets the command go ahead; the after entry records the copy count, which shows the
  // clipboard write happens between the two reports.
  callbacks.before_input = [&](InputEvent e, int value) {
    order.push_back("before " + std::to_string(int(e)) + " " + std::to_string(value));
    return 0;
  };
  callbacks.after_input = [&](InputEvent e, int value) {
    order.push_back("after " + std::to_string(int(e)) + " " + std::to_string(value) + " copies " +
                    std::to_string(clipboard.copies.size()));
  };
  view.SetCallbacks(callbacks);
  view.Command(kCommandCopy);
  ASSERT_EQ(clipboard.copies.size(), 1u);
  EXPECT_EQ(order, (std::vector<std::string>{"before 1 57634", "after 1 57634 copies 1"}));
  const auto& [rtf, text] = clipboard.copies[0];
  EXPECT_EQ(text, u"relinktail\r\nsecond");
  // The clipboard RTF reads back to the same plain text and keeps both the link field and the bold
  // format of the selection's start.
  const RichDocument copied = ReadRtf(rtf);
  EXPECT_EQ(copied.PlainText(), text);
  ASSERT_EQ(copied.fields.size(), 1u);
  EXPECT_EQ(copied.fields[0].Code(), u"##Action 1");  // links travel with the copy
  EXPECT_TRUE(copied.paragraphs[0].runs[0].format.bold);
  view.Command(kCommandCut);  // the learner cannot edit: cut copies and keeps the text
  EXPECT_EQ(clipboard.copies.size(), 2u);
  EXPECT_EQ(view.Text(), u"Scorelinktail\r\nsecond");
}

TEST(RichTextView, DraggingSelectsAndDoesNotFollowLinks) {
  RichTextView view;
  view.SetBuffer(kStyled);
  view.SetSize(400, 200);
  int clicks = 0;
  std::vector<std::pair<InputEvent, int>> before;
  Callbacks callbacks;
  callbacks.link_clicked = [&](const LinkHit&) { ++clicks; };
  callbacks.before_input = [&](InputEvent e, int value) {
    before.emplace_back(e, value);
    // Only the cursor report is answered with 1; the mouse reports get 0 and proceed.
    return e == InputEvent::SetCursor ? 1 : 0;
  };
  view.SetCallbacks(callbacks);
  const Rect link = view.Links().at(0).rects.at(0);
  const int y = (link.top + link.bottom) / 2;
  view.MouseDown(link.left + 2, y);
  // Pressing on the link and dragging 30 units past it makes a selection instead of a click; the
  // selection starts at 5, where "link" begins after "Score".
  view.MouseMove(link.right + 30, y, true);
  view.MouseUp(link.right + 30, y);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(view.HasSelection());
  EXPECT_EQ(view.Selection().first, 5);
  EXPECT_EQ(before.front(), std::make_pair(InputEvent::LButtonDown, PackPoint(link.left + 2, y)));
  // The owner's answer to the cursor report wins.
  EXPECT_EQ(view.SetCursorAt(link.left + 2, y), Cursor::Kept);
  view.Deselect();
  EXPECT_FALSE(view.HasSelection());
}

TEST(RichTextView, ReportsHeightChanges) {
  RichTextView view;
  view.SetBuffer(kStyled);
  view.SetSize(300, 100);
  std::vector<int> heights;
  Callbacks callbacks;
  callbacks.height_changed = [&](int h) { heights.push_back(h); };
  view.SetCallbacks(callbacks);
  const int before = view.ContentHeight();
  view.InsertText(u"\r\nthird");
  EXPECT_GT(view.ContentHeight(), before);
  // One insertion gives exactly one height report, carrying the new height.
  ASSERT_EQ(heights.size(), 1u);
  EXPECT_EQ(heights[0], view.ContentHeight());
}

namespace {

// Drawing onto a device context of the drawing layer paints exactly the kit's own picture over
// what is there: no background, glyphs where the kit's picture has them.
TEST(RichTextView, RendersOntoADeviceContextWithoutABackground) {
  platform::richtext::RichTextView view;
  view.SetBuffer(R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red200\green0\blue0;}\f0\fs20 Plain \cf1 red\par})");
  view.SetSize(80, 30);
  const platform::richtext::Image alone = view.RenderToImage(80, 30);

  platform::Bitmap bitmap(80, 30);
  // Starting from opaque white 0xFFFFFFFF makes any pixel the view leaves untouched recognisable.
  ASSERT_TRUE(bitmap.Create(80, 30, platform::RGB(255, 255, 255)));
  {
    platform::DeviceContext dc(bitmap);
    view.Render(dc, 0, 0);
  }
  int glyph_pixels = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 80; ++x) {
      const std::uint32_t kit = alone.At(x, y);
      // The top byte of the view's own picture is alpha: transparent pixels must leave the bitmap
      // white, fully opaque ones must match exactly, and partly transparent ones are only counted.
      if ((kit >> 24) == 0) {
        EXPECT_EQ(bitmap.Pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
      } else {
        if ((kit >> 24) == 0xFF) {
          EXPECT_EQ(bitmap.Pixel(x, y), kit) << x << "," << y;
        }
        if (bitmap.Pixel(x, y) != 0xFFFFFFFFu) ++glyph_pixels;
      }
    }
  }
  // More than 20 changed pixels shows that glyphs were actually drawn.
  EXPECT_GT(glyph_pixels, 20);
}

}  // namespace

}  // namespace rich_text_view_test
