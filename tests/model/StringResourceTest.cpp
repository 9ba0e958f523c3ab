/*
 * Checks lookup of UI texts by numeric id. Known ids return their stored text exactly, leading
 * spaces and embedded newlines included. An unknown id gives the "String Resource Not Found"
 * fallback from LoadStringResource and nullptr from FindStringResource.
 */
#include "model/StringResource.h"

#include <gtest/gtest.h>

namespace string_resource_test {

namespace {

TEST(StringResource, KnownTextsAndTheFallback) {
  const struct {
    std::uint32_t id;
    std::u16string text;
  } cases[] = {
      {32005, u"Data file is corrupted or saved by a different version of this product. Some data may be lost."},
      {57344, u"Marivel"},
      {32123, u" Black"},  // leading space kept
      {32019,
       u"You have previously been in this lesson.\nWould you like to return to the last visited location in the "
       u"lesson?"},
      {32248, u"PublishDate"},
      {4, u"String Resource Not Found"},
      {99999, u"String Resource Not Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(LoadStringResource(c.id), c.text);
  }
  EXPECT_EQ(FindStringResource(99999), nullptr);
}

TEST(StringResource, EscapesInTheTableAreDecoded) {
  const std::u16string text = LoadStringResource(32029);
  // The table stores \r\n as escape sequences; the loaded text must hold the real characters and
  // no literal backslash-r.
  EXPECT_NE(text.find(u"program.\r\nPlease"), std::u16string::npos);
  EXPECT_EQ(text.find(u"\\r"), std::u16string::npos);
}

}  // namespace

}  // namespace string_resource_test
