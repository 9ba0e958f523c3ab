/*
 * Checks that message texts come from the string table by default, that overrides can replace or
 * hide a text until the table is reloaded, and how a text is escaped when it is asked for as
 * script text.
 */
#include "model/MessageTexts.h"

#include <gtest/gtest.h>

#include <set>

#include "model/CodePage.h"
#include "model/StringResource.h"

namespace message_texts_test {

namespace {

TEST(MessageTexts, DefaultsComeFromTheStringTable) {
  CMessageTexts texts;
  std::set<std::uint32_t> ids;
  // Every row must have its own string id and an entry in the string table, and it must start out
  // with exactly that entry's text.
  for (const MessageTextRow& row : MessageTextRows()) {
    SCOPED_TRACE(WideToUtf8(row.key));
    EXPECT_TRUE(ids.insert(row.string_id).second) << "duplicate id";
    ASSERT_NE(FindStringResource(row.string_id), nullptr);
    std::u16string text;
    EXPECT_TRUE(texts.GetMessageText(row.string_id, text));
    EXPECT_EQ(text, *FindStringResource(row.string_id));
  }
  std::u16string text;
  ASSERT_TRUE(texts.GetMessageText(32188, text));
  EXPECT_EQ(text, u"Your test results have been submitted.");
  ASSERT_TRUE(texts.GetMessageText(61842, text));
  EXPECT_EQ(text, u"Send Mail failed to send message.");
  // The rows keep their order, so the first key and the 56th key (index 55) are fixed.
  EXPECT_EQ(MessageTextRows()[0].key, u"YourAnswer");
  EXPECT_EQ(MessageTextRows()[55].key, u"ErrorHost");
}

TEST(MessageTexts, OverridesByIdAndReloading) {
  CMessageTexts texts;
  std::u16string text;
  const struct {
    const char* name;
    std::uint32_t id;
    std::u16string override_text;
    bool found;
    std::u16string expected;
  } cases[] = {
      {"override", 32184, u"BESTANDEN", true, u"BESTANDEN"},
      {"empty_override_hides_the_text", 32183, u"", false, u""},
      {"unknown_id_ignored", 12345, u"nothing", false, u""},
  };
  // The same object is used across the cases, so each override stays in place while the later
  // cases run.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    texts.SetMessageText(c.id, c.override_text);
    // Seeding with "stale" shows the output is always written: a miss leaves it empty rather than
    // unchanged.
    text = u"stale";
    EXPECT_EQ(texts.GetMessageText(c.id, text), c.found);
    EXPECT_EQ(text, c.expected);
  }
  // The string table is untouched, and reloading restores every default.
  texts.LoadMessageTexts();
  texts.LoadMessageTexts();
  ASSERT_TRUE(texts.GetMessageText(32184, text));
  EXPECT_EQ(text, u"PASSED");
  ASSERT_TRUE(texts.GetMessageText(32183, text));
  EXPECT_EQ(text, u"FAILED");
}

TEST(MessageTexts, EscapingForScriptText) {
  CMessageTexts texts;
  const struct {
    const char* name;
    std::u16string text;
    std::u16string escaped;
  } cases[] = {
      {"apostrophe_break_and_wide", u"It's\nok \u03A9", u"It\\'s\\nok \\u03A9"},
      {"crlf_is_one_break", u"a\r\nb", u"a\\nb"},
      {"lone_cr_kept", u"a\rb", u"a\rb"},
      {"latin1_kept", u"caf\u00E9", u"caf\u00E9"},
      {"backslash_kept", u"a\\b", u"a\\b"},
  };
  // Every case writes id 32465 and reads it back both ways: escaped for script text, then
  // unescaped, which must return the override exactly as it was set.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    texts.SetMessageText(32465, c.text);
    std::u16string out;
    ASSERT_TRUE(texts.GetMessageText(32465, out, true));
    EXPECT_EQ(out, c.escaped);
    ASSERT_TRUE(texts.GetMessageText(32465, out, false));
    EXPECT_EQ(out, c.text);
  }
}

}  // namespace

}  // namespace message_texts_test
