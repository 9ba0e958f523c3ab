// Link codes of text blocks: which item a click runs, and that codes naming nothing run nothing.
#include <gtest/gtest.h>

#include <memory>

#include "model/ActionItem.h"
#include "model/ObjText.h"
#include "model/ResReference.h"
#include "model/TitleData.h"
#include "objwnd/TextLinks.h"

namespace text_links_test {

namespace {

// Fixture text object with five link items: 12 a GoTo with target kind 7 and a web address, 14 a
// Mail To, 15 a Show with no text, 16 a Mail To whose address holds link-code text, and 9 with
// only its id set; plus a reference with id 3.
class TextLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Item 12 is the one codes resolve to; its target kind 7 is what the resolving and copying
    // tests read back.
    auto item = std::make_unique<CActionItem>();
    item->link_id = 12;
    item->action_type = kActionGoTo;
    item->target_kind = 7;
    item->text = u"http://example.org/";
    text.link_items.push_back(std::move(item));
    auto mail = std::make_unique<CActionItem>();
    mail->link_id = 14;
    mail->action_type = kActionMailTo;
    mail->text = u"tutor@example.org";
    text.link_items.push_back(std::move(mail));
    auto show = std::make_unique<CActionItem>();
    show->link_id = 15;
    show->action_type = kActionShow;
    text.link_items.push_back(std::move(show));
    // An address that reads like a link to itself.
    auto looping = std::make_unique<CActionItem>();
    looping->link_id = 16;
    looping->action_type = kActionMailTo;
    looping->text = u"x MERGEFIELD \"##Action 16";
    text.link_items.push_back(std::move(looping));
    // Only the link id is set, and the resolving test expects a code naming 9 to run nothing.
    auto empty = std::make_unique<CActionItem>();
    empty->link_id = 9;
    text.link_items.push_back(std::move(empty));
    // Id 3 is what "##Reference 3" finds; "##Reference 4" names nothing.
    CReference reference(title);
    reference.SetId(3);
    text.references.push_back(reference);
  }

  // Declared before text so it is built first, because text is initialized with a reference to it.
  CTitleData title;
  CObjText text{title, nullptr};
};

TEST_F(TextLinksTest, CodesResolveToTheirItemOrToNothing) {
  struct Case {
    const char16_t* code;
    bool runs;
    std::int32_t target_kind;  // of the item run
    const char* why;
  };
  const Case cases[] = {
      {u"##Action 12", true, 7, "the link item with that link id"},
      {u"##Action  12", true, 7, "blanks before the number"},
      {u"##Reference 3", true, kGoToReferenceList, "a reference goes to the next reference list page"},
      {u"##Action 13", false, 0, "no link item with that id"},
      {u"##Action 9", false, 0, "the empty item made for a number that named none"},
      {u"##Reference 4", false, 0, "no reference with that id"},
      {u"##Action ", false, 0, "no number"},
      {u"http://example.org", false, 0, "no ## marker"},
      {u"##Ref", false, 0, "shorter than a reference code"},
      {u"##Action 99999999999999999999", false, 0, "a number too large for a link id"},
  };
  // For codes that resolve, every case expects a GoTo, including the reference, whose target kind
  // comes from kGoToReferenceList rather than from a stored item.
  for (const Case& c : cases) {
    const auto item = ResolveLinkAction(text, c.code);
    EXPECT_EQ(item.has_value(), c.runs) << c.why;
    // The field checks run only when the result and the expectation agree; a mismatch has already
    // failed above.
    if (item && c.runs) {
      EXPECT_EQ(item->target_kind, c.target_kind) << c.why;
      EXPECT_EQ(item->action_type, kActionGoTo) << c.why;
    }
  }
}

TEST_F(TextLinksTest, EachClickGetsItsOwnCopy) {
  auto first = ResolveLinkAction(text, u"##Action 12");
  ASSERT_TRUE(first);
  // The change to the first result must not reach the stored item: the second lookup still reports
  // 7.
  first->target_kind = 1;
  EXPECT_EQ(ResolveLinkAction(text, u"##Action 12")->target_kind, 7);
}

TEST_F(TextLinksTest, CopiedLinksCarryAddressesInPlaceOfLinkNumbers) {
  struct Case {
    std::string rtf;
    std::string expected;
    bool marked;
    const char* why;
  };
  // Each case appends a code and the closing quote and brace; a case without them tests an
  // unterminated code.
  const std::string field = "{\\field{\\*\\fldinst HYPERLINK \"";
  const std::string result = "{\\fldrslt here}}";
  const Case cases[] = {
      {field + "##Action 12\"}" + result, field + "http://example.org/\"}" + result, true, "a GoTo web address"},
      {field + "##Action 14\"}" + result, field + "MailTo:tutor@example.org\"}" + result, true, "a Mail To"},
      {field + "##Action 15\"}" + result, field + "\"}" + result, true, "any other item: an empty code"},
      {field + "##Action 77\"}" + result, field + "##Action 77\"}" + result, false, "no such item: kept"},
      {field + "##Reference 3\"}" + result, field + "##Reference 3\"}" + result, true,
       "a reference is kept but the clipboard rewritten"},
      {"{\\field{\\*\\fldinst MERGEFIELD \"##Action 12\"}}",
       "{\\field{\\*\\fldinst MERGEFIELD \"http://example.org/\"}}", true, "a merge field"},
      {field + "##Action 14\"}" + result + field + "##Action 12\"}" + result,
       field + "MailTo:tutor@example.org\"}" + result + field + "http://example.org/\"}" + result, true,
       "every field of the text"},
      {"{\\rtf1 plain}", "{\\rtf1 plain}", false, "nothing to rewrite"},
      {"{\\rtf1 {\\sscharaux7{\\pict\\sswindow}}}", "{\\rtf1 {\\sscharaux7{\\pict\\sswindow}}}", true,
       "an inline object"},
      {field + "##Action 12", field + "##Action 12", false, "an unterminated code is left alone"},
      {field + "##Action 16\"}", field + "MailTo:x MERGEFIELD \"##Action 16\"}", true,
       "an address is not read again as a link"},
  };
  // Works on a copy, because RewriteClipboardLinks edits the string in place; its result says
  // whether the copy was marked, which holds for a kept reference and an inline object too, but
  // not for a code naming no item.
  for (const Case& c : cases) {
    std::string rtf = c.rtf;
    EXPECT_EQ(RewriteClipboardLinks(rtf, text), c.marked) << c.why;
    EXPECT_EQ(rtf, c.expected) << c.why;
  }
}

// Only the first and the last character are dropped when they are quotes, so the inner quotes of a
// switch stay, as the third case shows.
TEST(CleanLinkCodeTest, QuotesAroundTheCodeAreDropped) {
  EXPECT_EQ(CleanLinkCode(u"\"##Action 12\""), u"##Action 12");
  EXPECT_EQ(CleanLinkCode(u"##Action 12"), u"##Action 12");
  EXPECT_EQ(CleanLinkCode(u"\"##Action 12\" \\o \"tip\""), u"##Action 12\" \\o \"tip");
}

}  // namespace

}  // namespace text_links_test
