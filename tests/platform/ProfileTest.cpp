/*
 * Checks the settings store kept in an ini file under XDG_CONFIG_HOME/<company>/<application>.ini.
 * SetUp sets both names and deletes the file, so every test starts empty. Section and key names
 * must survive the characters that could nest groups or break the ini syntax, and lookups ignore
 * case. Integers are read from the start of the text, falling back to the default. Deleting a
 * section leaves alone any section whose name is a prefix of it, and empty names are refused.
 */
#include "platform/system/Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::profile_test {
namespace {

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    SetProfileNames(u"Dorrimack", u"Marivel");
    std::filesystem::remove(ProfileFilePath());
  }
};

TEST_F(Profile, LivesUnderTheConfigFolder) {
  // The expected path is built from XDG_CONFIG_HOME, so the test run must set it. The file appears
  // only once something is written.
  EXPECT_EQ(ProfileFilePath(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Dorrimack/Marivel.ini");
  ASSERT_TRUE(WriteProfileString(u"general", u"DefTitlesDir", u"/home/x/titles"));
  EXPECT_TRUE(std::filesystem::exists(ProfileFilePath()));
}

TEST_F(Profile, AwkwardNamesRoundTripWithoutColliding) {
  // Each name combines characters that could be taken as separators, brackets, escapes or comment
  // marks, plus a Windows path with a non-ASCII letter.
  const std::vector<std::u16string> names = {u"a/b",
                                             u"a\\b",
                                             u"a",
                                             u"b",
                                             u"/lead",
                                             u"trail/",
                                             u"//",
                                             u"\\",
                                             u"[sect]",
                                             u"x]y[",
                                             u"100%",
                                             u"%2F",
                                             u"sp ace",
                                             u"General",
                                             u"=;\"#",
                                             u"Bookmarks-t.qzt(Name)",
                                             u"SaveState-c:\\titles\\t.qzt(Über)"};
  // Every name as a section and as a key, and pairs that collide when '/' or '\\' nest groups.
  std::vector<std::pair<std::u16string, std::u16string>> entries = {{u"a", u"b/c"},  {u"a/b", u"c"}, {u"a\\b", u"c"},
                                                                    {u"a", u"b\\c"}, {u"a/", u"b"},  {u"a", u"/b"}};
  // Each name is used once as a section with key "k" and once as a key in section "s".
  for (const auto& name : names) {
    entries.emplace_back(name, u"k");
    entries.emplace_back(u"s", name);
  }
  // Every value spells out its own section and key, so two entries that collide in storage come
  // back with the wrong text rather than passing unnoticed.
  for (const auto& [section, key] : entries) ASSERT_TRUE(WriteProfileString(section, key, section + u"|" + key));
  for (const auto& [section, key] : entries)
    EXPECT_EQ(GetProfileString(section, key, u"missing"), section + u"|" + key);
}

TEST_F(Profile, NamesIgnoreCase) {
  ASSERT_TRUE(WriteProfileString(u"General", u"DefTitlesDir", u"/t"));
  EXPECT_EQ(GetProfileString(u"general", u"deftitlesdir"), u"/t");
}

TEST_F(Profile, IntegersAndDefaults) {
  struct Case {
    const char16_t* stored;
    int expected;
  };
  // Leading space is skipped and trailing text ignored (" 12abc" gives 12). Text with no digits,
  // or empty text, gives the default 99. "4294967295" comes back as -1.
  const Case cases[] = {{u"42", 42}, {u"-7", -7}, {u" 12abc", 12}, {u"abc", 99}, {u"", 99}, {u"4294967295", -1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteProfileString(u"s", u"k", c.stored));
    // Only the first character of the stored text goes into the failure message.
    EXPECT_EQ(GetProfileInt(u"s", u"k", 99), c.expected) << std::string(c.stored, c.stored + 1);
  }
  EXPECT_EQ(GetProfileInt(u"s", u"absent", 5), 5);
  ASSERT_TRUE(WriteProfileInt(u"s", u"n", -123456));
  EXPECT_EQ(GetProfileInt(u"s", u"n", 0), -123456);
  // An integer is written as decimal text, so it reads back as a string too.
  EXPECT_EQ(GetProfileString(u"s", u"n"), u"-123456");
  EXPECT_EQ(GetProfileString(u"none", u"k", u"dflt"), u"dflt");
}

TEST_F(Profile, DeletesEntriesAndSections) {
  // "one/1" and "one" must be kept apart as separate sections even though one name begins with the
  // other.
  ASSERT_TRUE(WriteProfileString(u"one/1", u"a", u"1"));
  ASSERT_TRUE(WriteProfileString(u"one/1", u"b", u"2"));
  ASSERT_TRUE(WriteProfileString(u"one", u"a", u"3"));
  ASSERT_TRUE(DeleteProfileEntry(u"one/1", u"a"));
  EXPECT_EQ(GetProfileString(u"one/1", u"a", u"gone"), u"gone");
  EXPECT_EQ(GetProfileString(u"one/1", u"b"), u"2");
  ASSERT_TRUE(DeleteProfileSection(u"one/1"));
  EXPECT_EQ(GetProfileString(u"one/1", u"b", u"gone"), u"gone");
  // A section whose name is a prefix of the deleted one stays.
  EXPECT_EQ(GetProfileString(u"one", u"a"), u"3");
}

TEST_F(Profile, EmptyNamesAreRefused) {
  // An empty section or key is refused on write; a read with an empty section returns the default.
  EXPECT_FALSE(WriteProfileString(u"", u"k", u"v"));
  EXPECT_FALSE(WriteProfileString(u"s", u"", u"v"));
  EXPECT_EQ(GetProfileString(u"", u"k", u"d"), u"d");
}

}  // namespace
}  // namespace platform::profile_test
