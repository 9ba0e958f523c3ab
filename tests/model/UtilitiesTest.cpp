/*
 * Tests helpers from model/Utilities: unique file names with a three-digit counter, LF to CRLF
 * conversion and output appending, and hex parsing. It also covers escaping non-ASCII text,
 * pulling a value out of a property reply, folding accented letters for identifiers, and finding
 * the documents folder through the XDG user-dirs file. TempFolder gives the file-system tests a
 * fresh directory under the temp path, and its destructor removes that directory with everything
 * in it.
 */
#include "model/Utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "model/CodePage.h"

namespace utilities_test {

namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "marivel-util-XXXXXX").string();
    // mkdtemp rewrites the six X's in place, which is why the pattern sits in a mutable string
    // whose data() is passed.
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() { fs::remove_all(path_); }
  // Creates or overwrites the file with one byte; only its existence matters to the name search.
  void Touch(const std::string& name) const { std::ofstream(path_ / name) << "x"; }
  // The folder path in UTF-16, the form MakeUniqueFileName takes, with no trailing separator.
  std::u16string Wide() const { return Utf8ToWide(path_.string()); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(MakeUniqueFileName, CountsUpFromOne) {
  TempFolder dir;
  const struct {
    const char* name;
    std::vector<std::string> existing;
    std::u16string in;
    UniqueName result;
    std::u16string out;
  } cases[] = {
      {"free_name_is_kept", {}, u"report.txt", UniqueName::Free, u"report.txt"},
      {"taken_gets_001", {"report.txt"}, u"report.txt", UniqueName::Renamed, u"report001.txt"},
      {"next_free_counter", {"report001.txt"}, u"report.txt", UniqueName::Renamed, u"report002.txt"},
      {"existing_001_is_replaced", {"data001.bin"}, u"data001.bin", UniqueName::Renamed, u"data002.bin"},
      {"no_extension", {"notes"}, u"notes", UniqueName::Renamed, u"notes001"},
      {"counter_before_last_dot", {"a.b.c"}, u"a.b.c", UniqueName::Renamed, u"a.b001.c"},
  };
  // Files touched by earlier rows stay in the folder, so each row's expectation must hold with
  // them present. For example, report.txt and report001.txt both exist when next_free_counter
  // runs, which gives report002.txt. An input that already ends in 001 has that counter replaced
  // rather than another appended.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& f : c.existing) dir.Touch(f);
    std::u16string name = c.in;
    EXPECT_EQ(MakeUniqueFileName(name, dir.Wide()), c.result);
    EXPECT_EQ(name, c.out);
  }
}

TEST(MakeUniqueFileName, ReportsWhenEveryCounterIsTaken) {
  TempFolder dir;
  dir.Touch("full.txt");
  char buf[16];
  // Takes counters 1 to 996, leaving 997 as the only free one.
  for (int i = 1; i <= 996; ++i) {
    std::snprintf(buf, sizeof buf, "full%03d.txt", i);
    dir.Touch(buf);
  }
  std::u16string name = u"full.txt";
  // 997 is still free: the last counter tried.
  EXPECT_EQ(MakeUniqueFileName(name, dir.Wide() + u"/"), UniqueName::Renamed);
  EXPECT_EQ(name, u"full997.txt");
  dir.Touch("full997.txt");
  name = u"full.txt";
  // Once full997.txt exists as well, no counter is free and Exhausted is returned.
  EXPECT_EQ(MakeUniqueFileName(name, dir.Wide()), UniqueName::Exhausted);
  EXPECT_EQ(name, u"full.txt");  // never a name that exists
}

TEST(LineEnds, ConvertLfToCrLfAppends) {
  std::u16string out = u">";
  // A CR goes before every LF even when one is already there, so \r\n becomes \r\r\n, and the
  // result is appended after the existing ">".
  ConvertLfToCrLf(u"a\nb\r\nc\n", out);
  EXPECT_EQ(out, u">a\r\nb\r\r\nc\r\n");
}

TEST(LineEnds, AppendOutputWritesFileAndText) {
  TempFolder dir;
  const fs::path file = dir.path() / "out.txt";
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::u16string text = u"head:";
  // The last argument turns on CRLF conversion. The file gets UTF-8 (é as C3 A9) and the string
  // gets UTF-16. A null file or a null string skips that target, so y goes only to the file and z
  // only to the text.
  AppendOutput(f, &text, u"x=\u00E9\n", true);
  AppendOutput(f, nullptr, u"y\n", false);
  AppendOutput(nullptr, &text, u"z\n", false);
  std::fclose(f);
  EXPECT_EQ(text, u"head:x=\u00E9\r\nz\n");
  std::ifstream in(file, std::ios::binary);
  std::string written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, "x=\xC3\xA9\r\ny\n");
}

// One 0x or 0X prefix is skipped, then hex digits of either case are read up to the first other
// character. No digits gives 0, and eight F's fill all 32 bits.
TEST(ParseHexNumber, ReadsDigitsAfterAnOptionalPrefix) {
  const struct {
    std::u16string text;
    std::uint32_t value;
  } cases[] = {
      {u"0x1F", 31},
      {u"1f", 31},
      {u"1FZZ", 31},
      {u"ZZ", 0},
      {u"0X00ff00", 0xFF00},
      {u"", 0},
      {u"0x", 0},
      {u"x1", 0},
      {u"FFFFFFFF", 0xFFFFFFFF},
      {u"0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.text));
    EXPECT_EQ(ParseHexNumber(c.text), c.value);
  }
}

TEST(EscapeNonAscii, BothFormsAndTheAllFlag) {
  const struct {
    const char* name;
    std::u16string text;
    bool backslash_u;
    bool all;
    std::u16string expected;
  } cases[] = {
      {"alpha_backslash_u", u"\u03B1", true, false, u"\\u03B1"},
      {"alpha_entity", u"\u03B1", false, false, u"&#945;"},
      {"latin1_untouched", u"caf\u00E9", true, false, u"caf\u00E9"},
      {"all_characters", u"A\u00E9", true, true, u"\\u0041\\u00E9"},
      {"all_as_entities", u"A", false, true, u"&#65;"},
      {"pair_as_two_units", u"\U0001F600", true, false, u"\\uD83D\\uDE00"},
      {"pair_as_one_code_point", u"\U0001F600", false, false, u"&#128512;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EscapeNonAscii(c.text, c.backslash_u, c.all), c.expected);
  }
}

// Without a named element the value is read from <string>, so "when", whose value is in <date>,
// gives empty. A missing closing tag takes the value to the end of the reply.
TEST(ExtractPropertyValue, FindsTheElementOfTheProperty) {
  const std::u16string reply =
      u"<reply><property id=\"score\"><string>87</string></property>"
      u"<property id=\"when\"><date>2026-01-02</date></property></reply>";
  const struct {
    const char* name;
    std::u16string reply;
    std::u16string id;
    std::u16string element;
    std::u16string expected;
  } cases[] = {
      {"default_element", reply, u"score", u"", u"87"},
      {"named_element", reply, u"when", u"date", u"2026-01-02"},
      {"wrong_element", reply, u"when", u"", u""},
      {"missing_id", reply, u"other", u"", u""},
      {"empty_id", reply, u"", u"", u""},
      {"empty_reply", u"", u"score", u"", u""},
      {"unclosed_takes_the_rest", u"<property id=\"a\"><string>xyz", u"a", u"", u"xyz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExtractPropertyValue(c.reply, c.id, c.element), c.expected);
  }
}

// The buffer form edits in place and reports whether anything changed; the other returns the
// result. É and ß fold to e and s, ©, ™ and the em dash become c, and Æ becomes _. Œ and Greek,
// which have no entry, are kept.
TEST(SanitizeIdentifier, FoldsAccentsToSmallLetters) {
  const struct {
    std::u16string in;
    std::u16string out;
    bool changed;
  } cases[] = {
      {u"Quiz 1", u"Quiz 1", false},
      {u"\u00C9t\u00E9", u"ete", true},
      {u"Stra\u00DFe", u"Strase", true},
      {u"\u0152uvre \u00C6", u"\u0152uvre _", true},  // capital OE is not in the table; AE is
      {u"\u00A9\u2122\u2014", u"ccc", true},
      {u"\u03B1\u03B2", u"\u03B1\u03B2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.in));
    std::u16string buffer = c.in;
    EXPECT_EQ(SanitizeIdentifierBuffer(buffer), c.changed);
    EXPECT_EQ(buffer, c.out);
    EXPECT_EQ(SanitizeIdentifier(c.in), c.out);
  }
}

TEST(Folders, DocumentsFolderFollowsXdgUserDirs) {
  // Both locations are read from the test's environment; the file is written under
  // XDG_CONFIG_HOME.
  const std::string config = std::getenv("XDG_CONFIG_HOME");
  const std::string home = std::getenv("HOME");
  fs::remove(fs::path(config) / "user-dirs.dirs");
  // With no user-dirs.dirs, the documents folder falls back to HOME with a trailing slash.
  EXPECT_EQ(GetDocumentsFolder(), Utf8ToWide(home + "/"));
  std::ofstream(fs::path(config) / "user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n"
                                                        "XDG_DOCUMENTS_DIR=\"$HOME/My Docs\"\n";
  // $HOME in the quoted value is replaced by HOME, the other key and the # line are skipped, and a
  // slash is added at the end.
  EXPECT_EQ(GetDocumentsFolder(), Utf8ToWide(home + "/My Docs/"));
  std::ofstream(fs::path(config) / "user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/srv/docs/\"\n";
  // An absolute path that already ends in / keeps a single trailing slash.
  EXPECT_EQ(GetDocumentsFolder(), u"/srv/docs/");
  // Removes the file so the fallback applies again afterwards.
  fs::remove(fs::path(config) / "user-dirs.dirs");
}

}  // namespace

}  // namespace utilities_test
