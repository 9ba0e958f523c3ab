#include "model/SparseText.h"

#include <gtest/gtest.h>

#include "model/ActionItem.h"

namespace sparse_text_test {

namespace {

// Each copy holds a text of its own, and an empty text is no text at all, however it came.
TEST(SparseText, CopiesAreIndependentAndEmptyIsNothing) {
  SparseText original = u"RAND(1,6)";
  SparseText copy = original;
  copy = u"other";
  EXPECT_EQ(original, u"RAND(1,6)");
  SparseText assigned;
  assigned = original;
  original.clear();
  EXPECT_EQ(assigned, u"RAND(1,6)");
  EXPECT_TRUE(original.empty());
  EXPECT_EQ(original.Get(), u"");
  const auto& self = assigned;  // assigning a value to itself keeps it
  assigned = self;
  EXPECT_EQ(assigned, u"RAND(1,6)");
  assigned = std::u16string();
  EXPECT_TRUE(assigned.empty());
  const std::u16string& read = copy;
  EXPECT_EQ(read, u"other");
}

// The executor runs copies of items: what a copy changes stays in the copy.
TEST(SparseText, ItemCopiesKeepTheirOwnTexts) {
  CActionItem item;
  item.text = u"http://example.org/";
  item.window_name = u"glossary";
  item.flash_name = u"level";
  item.x_expression = u"RAND(1,2)";
  CActionItem copy(item);
  copy.text = u"changed";
  copy.window_name.clear();
  copy.flash_name = u"score";
  CActionItem assigned;
  assigned = item;
  item.x_expression = u"RAND(3,4)";
  EXPECT_EQ(item.text, u"http://example.org/");
  EXPECT_EQ(item.window_name, u"glossary");
  EXPECT_EQ(item.flash_name, u"level");
  EXPECT_EQ(copy.x_expression, u"RAND(1,2)");
  EXPECT_EQ(assigned.x_expression, u"RAND(1,2)");
  EXPECT_EQ(assigned.window_name, u"glossary");
  EXPECT_TRUE(assigned.y_expression.empty());
}

}  // namespace

}  // namespace sparse_text_test
