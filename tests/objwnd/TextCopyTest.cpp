// The Copy command of the main frame: the first text on the page without a resource that holds a
// selection copies it.
#include <gtest/gtest.h>

#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndText.h"
#include "platform/richtext/RichTextView.h"
#include "platform/system/Utf.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Messages.h"
#include "player/PlayerMessages.h"
#include "player/WndPage.h"
#include "tests/player/ShellTestSupport.h"

namespace shelltest::text_copy_test {
namespace {

using namespace titlewriter;

// Ids of the text with a resource, the plain text, and the bitmap resource the first text uses.
constexpr std::int32_t kWithResource = 70, kPlain = 71, kNotes = 300;

// One page with two white-filled texts. The text with a resource sits above the plain one and is
// written first.
Bytes TwoTextsTitle() {
  TitleWriter w("QZT", 10);
  w.Glbl({.next_id = 400});
  w.Resources({{.id = kNotes, .kind = 2, .name = u"notes", .path = u"notes.bmp"}});
  w.Plate("TITL", TitleNode(1, u"Copying"));
  w.Plate("CHAP", Node(10, 1));
  w.Plate("PAGE", Node(11, 10));
  w.Content(kObjectText,
            w.ContentBody(Base(kWithResource, 11), {.x = 20, .y = 20, .width = 300, .height = 60, .resource = kNotes},
                          w.TextOwn({.text = "Text with a resource", .fill = 0xFFFFFF})));
  w.Content(kObjectText, w.ContentBody(Base(kPlain, 11), {.x = 20, .y = 120, .width = 300, .height = 60},
                                       w.TextOwn({.text = "Plain text", .fill = 0xFFFFFF})));
  return w.Build();
}

class TextCopyTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    RegisterObjectWindows();
    // The bitmap file is written before Start so the first text's resource can be found. The test
    // checks GetResource before relying on it.
    WriteFile(folder_ + "/notes.bmp", SolidBmp(10, 10, 0xFF0000));
    ASSERT_TRUE(Start(AddTitle("copying.qzt", TwoTextsTitle())));
  }

  // Finds the text window for a model id on the active page, marking the test failed when there is
  // none.
  CWndText& Text(std::int32_t id) {
    CWndPage& page = *View().GetActivePageWnd();
    auto* window = dynamic_cast<CWndText*>(page.FindObjectWnd(app_->TitleData().FindObjectById(id)));
    EXPECT_NE(window, nullptr);
    return *window;
  }
};

TEST_F(TextCopyTest, CopyPassesOverATextWithAResource) {
  CWndText& first = Text(kWithResource);
  CWndText& second = Text(kPlain);
  ASSERT_NE(first.GetModelObject()->GetResource(), nullptr);
  // Both texts hold a selection, so the frame has to choose between them. The one with a resource
  // comes first yet must be passed over.
  first.GetView()->SelectAll();
  second.GetView()->SelectAll();
  ASSERT_TRUE(first.HasSelection());
  ASSERT_TRUE(second.HasSelection());
  // The clipboard is cleared first, so the check can only pass if this copy wrote the plain text.
  platform::SetClipboardText(u"");
  // The copy command goes to the frame rather than to a text window, so the frame itself picks the
  // text to copy.
  Frame().Send(platform::WM_COMMAND, kCmdEditCopy, 0);
  EXPECT_TRUE(platform::ClipboardText().starts_with(u"Plain text")) << platform::WideToUtf8(platform::ClipboardText());
}

}  // namespace
}  // namespace shelltest::text_copy_test
