// Link codes of text blocks: which item a click runs, and that codes naming nothing run nothing.
#include <gtest/gtest.h>

#include <memory>

#include "model/ActionItem.h"
#include "model/ObjText.h"
#include "model/ResReference.h"
#include "model/TitleData.h"
#include "objwnd/TextLinks.h"

namespace {

class TextLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto item = std::make_unique<CActionItem>();
    item->link_id = 12;
    item->action_type = kActionGoTo;
    item->target_kind = 7;
    text.link_items.push_back(std::move(item));
    CReference reference(title);
    reference.SetId(3);
    text.references.push_back(reference);
  }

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
      {u"##Reference 4", false, 0, "no reference with that id"},
      {u"##Action ", false, 0, "no number"},
      {u"http://example.org", false, 0, "no ## marker"},
      {u"##Ref", false, 0, "shorter than a reference code"},
      {u"##Action 99999999999999999999", false, 0, "a number too large for a link id"},
  };
  for (const Case& c : cases) {
    const auto item = ResolveLinkAction(text, c.code);
    EXPECT_EQ(item.has_value(), c.runs) << c.why;
    if (item && c.runs) {
      EXPECT_EQ(item->target_kind, c.target_kind) << c.why;
      EXPECT_EQ(item->action_type, kActionGoTo) << c.why;
    }
  }
}

TEST_F(TextLinksTest, EachClickGetsItsOwnCopy) {
  auto first = ResolveLinkAction(text, u"##Action 12");
  ASSERT_TRUE(first);
  first->target_kind = 1;
  EXPECT_EQ(ResolveLinkAction(text, u"##Action 12")->target_kind, 7);
}

TEST(CleanLinkCodeTest, QuotesAroundTheCodeAreDropped) {
  EXPECT_EQ(CleanLinkCode(u"\"##Action 12\""), u"##Action 12");
  EXPECT_EQ(CleanLinkCode(u"##Action 12"), u"##Action 12");
  EXPECT_EQ(CleanLinkCode(u"\"##Action 12\" \\o \"tip\""), u"##Action 12\" \\o \"tip");
}

}  // namespace
