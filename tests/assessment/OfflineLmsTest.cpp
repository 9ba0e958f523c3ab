// Offline LMS data: the launch file, the learner-data file with its unit and interaction
// records, and its encipherment.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "assessment/DisconnectInfo.h"
#include "assessment/LearnerDataFile.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineLmsData.h"
#include "model/CodePage.h"
#include "model/Crypto.h"
#include "model/Utilities.h"
#include "platform/system/Folders.h"
#include "platform/system/LocaleFormat.h"
#include "tests/assessment/OfflineLmsFixture.h"
#include "tests/support/UiRecorder.h"

namespace offlinetest::offline_lms_test {
namespace {

namespace fs = std::filesystem;

// A folder of its own for each launch file.
std::u16string LaunchFolder(const std::string& bytes, const std::string& name = "ims_disconn.xml") {
  // Static and shared by every test in the process: each call gets a new folder (launch1, launch2,
  // ...), so a file written for one case never sits beside the next.
  static int count = 0;
  const fs::path folder = fs::path(platform::TemporaryFolder()) / ("launch" + std::to_string(++count));
  fs::create_directories(folder);
  // Binary mode keeps the bytes as given: CRLF line ends, raw 8-bit bytes and UTF-16 byte pairs
  // reach the disk unchanged.
  std::ofstream(folder / name, std::ios::binary) << bytes;
  // The folder is returned with a trailing separator, the form every test hands to
  // ReadDisconnectInfo.
  return Utf8ToWide(folder.string() + "/");
}

// Laid out over CRLF lines. Student_name holds the single byte 0xE9, which the first test expects
// back as U+00E9. No expectation reads suspend_data.
constexpr char kLaunchFile[] =
    "<?xml version=\"1.0\"?>\r\n"
    "<disconnectinfo>\r\n"
    "  <metadata>\r\n"
    "    <submitto>https://lms.example/au/callback</submitto>\r\n"
    "    <cmi>\r\n"
    "      <core>\r\n"
    "        <student_id>S-42</student_id>\r\n"
    "        <student_name>Ren\xE9 Dupont</student_name>\r\n"
    "        <lesson_location>110</lesson_location>\r\n"
    "        <credit>credit</credit>\r\n"
    "        <lesson_status>incomplete</lesson_status>\r\n"
    "        <entry>resume</entry>\r\n"
    "        <score>\r\n"
    "          <raw>64</raw>\r\n"
    "        </score>\r\n"
    "        <total_time>00:10:00</total_time>\r\n"
    "        <suspend_data>ignored</suspend_data>\r\n"
    "      </core>\r\n"
    "      <evaluation>\r\n"
    "        <course_id>C-7</course_id>\r\n"
    "        <interactions>TRUE</interactions>\r\n"
    "        <prompt_restore>TRUE</prompt_restore>\r\n"
    "      </evaluation>\r\n"
    "    </cmi>\r\n"
    "  </metadata>\r\n"
    "</disconnectinfo>\r\n";

using DisconnectInfo = OfflineTitleTest;

// A complete launch file sets all three flags. Interactions and resume follow the two TRUE values
// in <evaluation>, and the submitto address goes into the unit's callback text rather than into a
// variable.
TEST_F(DisconnectInfo, FillsTheAiccVariablesTheFlagsAndTheUnitsAddress) {
  ReadDisconnectInfo(*title_, LaunchFolder(kLaunchFile));
  const OfflineLmsState& lms = OfflineLms();
  EXPECT_TRUE(lms.offline);
  EXPECT_TRUE(lms.interactions_enabled);
  EXPECT_TRUE(lms.resume_allowed);
  // Raw score and total_time land in kAiccScore and kAiccTime; the rest map element for element.
  const std::pair<std::int32_t, std::u16string> expected[] = {
      {kStudentId, u"S-42"},
      {kStudentName, u"Ren\u00e9 Dupont"},
      {kLessonLocation, u"110"},
      {kCredit, u"credit"},
      {kLessonStatus, u"incomplete"},
      {kEntry, u"resume"},
      {kAiccScore, u"64"},
      {kAiccTime, u"00:10:00"},
      {kCourseId, u"C-7"},
  };
  // Streaming the id names the variable whose value failed.
  for (const auto& [id, value] : expected) EXPECT_EQ(Value(id), value) << id;
  EXPECT_EQ(Unit().runtime_texts[kUnitCallbackText], u"https://lms.example/au/callback");
}

TEST_F(DisconnectInfo, AFileOnOneLineReadsAsOneLaidOutOverMany) {
  std::string one_line;
  // Every CR and LF is dropped, so the whole file is one line and the reader cannot rely on line
  // breaks between elements.
  for (const char ch : std::string(kLaunchFile)) {
    if (ch != '\r' && ch != '\n') one_line += ch;
  }
  ReadDisconnectInfo(*title_, LaunchFolder(one_line));
  EXPECT_TRUE(OfflineLms().interactions_enabled);
  EXPECT_TRUE(OfflineLms().resume_allowed);
  for (const auto& [id, value] : std::initializer_list<std::pair<std::int32_t, std::u16string>>{
           {kStudentId, u"S-42"}, {kAiccScore, u"64"}, {kAiccTime, u"00:10:00"}, {kCourseId, u"C-7"}}) {
    EXPECT_EQ(Value(id), value) << id;
  }
  EXPECT_EQ(Unit().runtime_texts[kUnitCallbackText], u"https://lms.example/au/callback");
}

TEST_F(DisconnectInfo, ReadsUtf16FilesAndNamesInAnyCase) {
  // UTF-16 with a byte-order mark and a name outside Latin-1, under a file name in other letter
  // case than the one looked for.
  std::u16string text =
      u"\uFEFF<?xml version=\"1.0\"?>\n<disconnectinfo>\n<metadata>\n<cmi>\n<core>\n"
      u"<student_name>\u0141ukasz</student_name>\n</core>\n</cmi>\n</metadata>\n</disconnectinfo>\n";
  std::string bytes;
  for (const char16_t ch : text) {
    // Low byte first, so the file is UTF-16LE: U+0141 is written as 0x41 then 0x01.
    bytes += static_cast<char>(ch & 0xFF);
    bytes += static_cast<char>(ch >> 8);
  }
  ReadDisconnectInfo(*title_, LaunchFolder(bytes, "IMS_Disconn.XML"));
  EXPECT_TRUE(OfflineLms().offline);
  EXPECT_EQ(Value(kStudentName), u"\u0141ukasz");
  // The flags start false after the previous test's TearDown, and nothing in this file turns
  // interactions on.
  EXPECT_FALSE(OfflineLms().interactions_enabled) << "not in the file";
}

// Line breaks and blanks inside tags, attributes, CDATA and declared encodings are all
// well-formed XML: every layout reads as the plain one does.
TEST_F(DisconnectInfo, EveryWellFormedLayoutReadsAlike) {
  // Each closing '>' of these tags comes after a line break or blanks.
  const std::string broken_tags =
      "<?xml version=\"1.0\"?>\n<disconnectinfo\n><metadata>\n<submitto\n>https://lms.example/au/callback</submitto\n>"
      "<cmi><core>\n<student_id\n>S-42</student_id\n>\n<score\n><raw\n  >64</raw\n></score\n></core\n>"
      "<evaluation\n><course_id\n   >C-7</course_id\n   ><interactions\n>TRUE</interactions\n></evaluation\n>"
      "</cmi></metadata></disconnectinfo\n>\n";
  // Attributes in double and single quotes and after a tab, a DOCTYPE, a comment that splits "S-"
  // from "42", and the address inside CDATA.
  const std::string attributes_and_cdata =
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<!DOCTYPE disconnectinfo>\r\n"
      "<disconnectinfo version=\"2\">\r\n<metadata><submitto><![CDATA[https://lms.example/au/callback]]></submitto>\r\n"
      "<cmi><core kind='x'><student_id>S-<!-- id -->42</student_id><score><raw>64</raw></score></core>"
      "<evaluation><course_id\tlang=\"en\">C-7</course_id><interactions>TRUE</interactions></evaluation></cmi>"
      "</metadata></disconnectinfo>\r\n";
  std::string utf16;
  // The UTF-8 BOM becomes U+FEFF, and the substr keeps broken_tags from its first newline on, so
  // only its declaration is replaced by one that names UTF-16.
  for (const char16_t ch : Utf8ToWide("\xEF\xBB\xBF" + std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") +
                                      broken_tags.substr(broken_tags.find('\n')))) {
    utf16 += static_cast<char>(ch & 0xFF);
    utf16 += static_cast<char>(ch >> 8);
  }
  const struct {
    const char* why;
    std::string file;
  } cases[] = {
      {"line breaks inside tags", broken_tags},
      {"attributes, a comment inside a value, CDATA and a declared 8-bit encoding", attributes_and_cdata},
      {"UTF-16 that says so", utf16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case starts from empty values and a cleared callback, so a value left by an earlier
    // case cannot make a later one pass.
    for (const std::int32_t id : {kStudentId, kCourseId, kAiccScore}) Set(id, u"");
    Unit().runtime_texts[kUnitCallbackText].clear();
    // TearDown runs only after the whole test, so the flag is cleared here for each case.
    OfflineLms().interactions_enabled = false;
    ReadDisconnectInfo(*title_, LaunchFolder(c.file));
    EXPECT_EQ(Value(kStudentId), u"S-42");
    EXPECT_EQ(Value(kCourseId), u"C-7");
    EXPECT_EQ(Value(kAiccScore), u"64");
    EXPECT_TRUE(OfflineLms().interactions_enabled);
    EXPECT_EQ(Unit().runtime_texts[kUnitCallbackText], u"https://lms.example/au/callback");
  }
}

// Each case is wrapped in the same disconnectinfo, metadata and cmi skeleton; expected values are
// student id, name, lesson location and the resume flag.
TEST_F(DisconnectInfo, EdgesOfTheReading) {
  const struct {
    const char* why;
    std::string evaluation_and_core;
    std::u16string student_id, student_name, location;
    bool resume;
  } cases[] = {
      {"a refused resume empties the lesson location",
       "<core>\n<lesson_location>120</lesson_location>\n</core>\n<evaluation>\n<prompt_restore>false</prompt_restore>\n"
       "</evaluation>\n",
       u"", u"", u"", false},
      {"two elements on one line are both read",
       "<core>\n<student_id>7</student_id><student_name>Ann</student_name>\n</core>\n", u"7", u"Ann", u"", false},
      {"an opening tag on the line of its parent", "<core><student_id>5</student_id>\n</core>\n", u"5", u"", u"",
       false},
      {"a value on a line of its own between its tags",
       "<core>\n<student_name>\n    Ann Lee\n</student_name>\n</core>\n", u"", u"Ann Lee", u"", false},
      {"an element split after its opening tag",
       "<core>\n<student_id>\n6</student_id><lesson_location>130</lesson_location></core><evaluation>"
       "<prompt_restore>true</prompt_restore></evaluation>\n",
       u"6", u"", u"130", true},
      {"a comment is passed over", "<core>\n<!-- <student_id>1</student_id> -->\n</core>\n", u"", u"", u"", false},
      {"an element closed by another tag is not read", "<core><student_id>3</core>\n", u"", u"", u"", false},
      {"an element outside its parent is not read", "<student_id>8</student_id>\n<core>\n</core>\n", u"", u"", u"",
       false},
      {"a value without its closing tag is not read", "<core>\n<student_id>9\n</core>\n", u"", u"", u"", false},
      {"the values' XML escapes are undone",
       "<core>\n<student_id>S&amp;42</student_id>\n<student_name>O&apos;Brien &#x26; &#321;ukasz &lt;3&gt;"
       "</student_name>\n<lesson_location>&#49;40</lesson_location>\n</core>\n",
       u"S&42", u"O'Brien & \u0141ukasz <3>", u"140", false},
      {"a bare ampersand stays as it stands", "<core>\n<student_name>Smith & Sons &c</student_name>\n</core>\n", u"",
       u"Smith & Sons &c", u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The three variables are emptied per case; the resume flag is not, since every case expects
    // the value its own file gives.
    Set(kStudentId, u"");
    Set(kStudentName, u"");
    Set(kLessonLocation, u"");
    ReadDisconnectInfo(*title_, LaunchFolder("<disconnectinfo>\n<metadata>\n<cmi>\n" + c.evaluation_and_core +
                                             "</cmi>\n</metadata>\n</disconnectinfo>\n"));
    EXPECT_EQ(Value(kStudentId), c.student_id);
    EXPECT_EQ(Value(kStudentName), c.student_name);
    EXPECT_EQ(Value(kLessonLocation), c.location);
    EXPECT_EQ(OfflineLms().resume_allowed, c.resume);
  }
}

TEST_F(DisconnectInfo, OnlyLmsModeTwoWithALaunchFileIsOffline) {
  // The folder holds only other.xml, so there is no launch file and the title stays online.
  ReadDisconnectInfo(*title_, LaunchFolder("", "other.xml"));
  EXPECT_FALSE(OfflineLms().offline) << "no launch file";
  // In LMS mode 1 even a complete launch file is not read, and the student id keeps its empty
  // starting value.
  title_->SetLmsMode(1);
  ReadDisconnectInfo(*title_, LaunchFolder(kLaunchFile));
  EXPECT_FALSE(OfflineLms().offline);
  EXPECT_EQ(Value(kStudentId), u"") << "nothing is read outside LMS mode 2";
}

TEST(ReadXmlValue, TextBetweenTheTagAndTheNextClosingTag) {
  std::u16string value;
  // ReadXmlValue returns true with the text after the given tag up to the next closing tag,
  // escapes undone.
  EXPECT_TRUE(ReadXmlValue(u"<raw>", u"  <raw>80</raw>", value));
  EXPECT_EQ(value, u"80");
  EXPECT_TRUE(ReadXmlValue(u"<raw>", u"<raw></raw>", value));
  EXPECT_EQ(value, u"");
  // &#x3D; is '=' and &#50; is '2', giving "a&b=2".
  EXPECT_TRUE(ReadXmlValue(u"<raw>", u"<raw>a&amp;b&#x3D;&#50;</raw>", value));
  EXPECT_EQ(value, u"a&b=2");
  // Without a closing tag, or when the line lacks the tag asked for, it returns false.
  EXPECT_FALSE(ReadXmlValue(u"<raw>", u"<raw>80", value));
  EXPECT_FALSE(ReadXmlValue(u"<raw>", u"<max>80</max>", value));
}

// The learner-data file's records, on a pinned clock and locale.
class LearnerData : public OfflineTitleTest {
 protected:
  // The time zone is pinned to UTC and the locale to en_US, so the dates and times written in
  // records do not depend on the machine.
  void SetUp() override {
    OfflineTitleTest::SetUp();
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    platform::SetFormatLocale("en_US");
    OfflineLms().offline = true;
    OfflineLms().interactions_enabled = true;
    OfflineLms().course_id = u"C-7";
    OfflineLms().student_id = u"S-42";
    // 3725 seconds, shown as 01:02:05 in the unit record; a unit with no elapsed time writes
    // nothing.
    Unit().elapsed_time = 3725;
    Unit().runtime_result = 80;
  }
  void TearDown() override {
    // The locale goes back to the default before the base TearDown resets the LMS state.
    platform::SetFormatLocale("");
    OfflineTitleTest::TearDown();
  }

  // The element values of the records in the text, by element name.
  static std::vector<std::u16string> Elements(const std::u16string& text, std::u16string_view element) {
    // For each "<element>" the text up to the next "</"; searching again from one past the match
    // counts every opening once. A value with no "</" after it runs to the end of the text.
    std::vector<std::u16string> values;
    const std::u16string open = u"<" + std::u16string(element) + u">";
    for (std::size_t at = text.find(open); at != std::u16string::npos; at = text.find(open, at + 1)) {
      const std::size_t start = at + open.size();
      values.push_back(text.substr(start, text.find(u"</", start) - start));
    }
    return values;
  }

  std::u16string Interactions(std::int32_t question) {
    std::u16string text;
    // The third value is the time of writing: 86400 * 365 seconds, one year after the epoch, the
    // 1971/01/01 expected when a question has no time of its own.
    WriteInteractionRecords(text, Question(question), {u"C-7", u"S-42", 86400 * 365});
    return text;
  }
};

// Each case sets the bound variable and checks the four response fields. Choices are lettered by
// position: A, B, C.
TEST_F(LearnerData, ResponsesOfEachQuestionType) {
  const struct {
    const char* why;
    std::int32_t question;
    std::u16string answer;
    std::u16string type, correct, given, result;
  } cases[] = {
      {"several answers: braces", kChoiceQuestion, u"v2", u"choice", u"{A,C}", u"{B}", u"wrong"},
      {"several answers, right", kChoiceQuestion, u"v1,v3", u"choice", u"{A,C}", u"{A,C}", u"correct"},
      {"no answer: no braces", kChoiceQuestion, u"", u"choice", u"{A,C}", u"", u"wrong"},
      {"matching: an empty item for an unpaired choice", kMatching, u"1-2,2-1", u"matching", u"{1.A,2.B,3.C}",
       u"{1.B,2.A,}", u"wrong"},
      {"true-false", kTrueFalse, u"true", u"true-false", u"1", u"1", u"correct"},
      {"true-false answered false", kTrueFalse, u"False", u"true-false", u"1", u"0", u"wrong"},
      {"essay", kEssay, u"Long <text>", u"fill-in", u"n/a", u"Long &lt;text&gt;", u"neutral"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Question(c.question).SetAnswer(c.answer);
    const std::u16string text = Interactions(c.question);
    EXPECT_THAT(Elements(text, u"type_of_interaction"), ::testing::ElementsAre(c.type));
    EXPECT_THAT(Elements(text, u"correct_response"), ::testing::ElementsAre(c.correct));
    EXPECT_THAT(Elements(text, u"student_response"), ::testing::ElementsAre(c.given));
    EXPECT_THAT(Elements(text, u"result"), ::testing::ElementsAre(c.result));
  }
}

// A full record on the pinned clock. The interaction id is the question's name "Q 1's", with the
// blank and the apostrophe each turned into '_', followed by its id 12.
TEST_F(LearnerData, AnInteractionRecordInFull) {
  CObjQuestion& question = Question(kChoiceQuestion);
  question.SetAnswer(u"v2");
  question.last_interaction = 1700000000;  // 2023-11-14 22:13:20 UTC
  // 75 seconds of latency, written as 00:01:15.
  question.interaction_time = 75;
  question.question_text = u"Pick A & C";
  EXPECT_EQ(Interactions(kChoiceQuestion),
            u"<interaction>\n"
            u"  <course_id>C-7</course_id>\n"
            u"  <student_id>S-42</student_id>\n"
            u"  <lesson_id>A001</lesson_id>\n"
            u"  <date>2023/11/14</date>\n"
            u"  <time>22:13:20</time>\n"
            u"  <interaction_id>Q_1_s_12</interaction_id>\n"
            u"  <objective_id></objective_id>\n"
            u"  <type_of_interaction>choice</type_of_interaction>\n"
            u"  <correct_response>{A,C}</correct_response>\n"
            u"  <student_response>{B}</student_response>\n"
            u"  <result>wrong</result>\n"
            u"  <weighting></weighting>\n"
            u"  <latency>00:01:15</latency>\n"
            u"  <text>Pick A &amp; C</text>\n"
            u"</interaction>\n");
  // With no time of last interaction the date falls back to the time of writing, 1971/01/01.
  question.last_interaction = 0;
  EXPECT_THAT(Elements(Interactions(kChoiceQuestion), u"date"), ::testing::ElementsAre(u"1971/01/01"))
      << "never answered: the time of writing";
  question.last_interaction = 1700000000;
  // A zero interaction time makes it fall back too, even with a time of last interaction set.
  question.interaction_time = 0;
  EXPECT_THAT(Elements(Interactions(kChoiceQuestion), u"date"), ::testing::ElementsAre(u"1971/01/01"))
      << "reset but never timed: the time of writing";
}

TEST_F(LearnerData, PerChoiceRecordsForTheLeftHandChoicesOnly) {
  // The answer "1-2" pairs choice 1 with B. Choice 3 is left unpaired, so its record has an empty
  // response.
  Question(kPerChoice).SetAnswer(u"1-2");
  const std::u16string text = Interactions(kPerChoice);
  EXPECT_THAT(Elements(text, u"interaction_id"), ::testing::ElementsAre(u"Pairs_151-1", u"Pairs_151-3"));
  EXPECT_THAT(Elements(text, u"correct_response"), ::testing::ElementsAre(u"1.A", u"3.C"));
  EXPECT_THAT(Elements(text, u"student_response"), ::testing::ElementsAre(u"1.B", u""));
}

TEST_F(LearnerData, ResponsesAreCutTo255CharactersAndUngradedQuestionsAreNeutral) {
  CObjQuestion& essay = Question(kEssay);
  // 300 characters are cut to 255.
  essay.SetAnswer(std::u16string(300, u'x'));
  EXPECT_EQ(Elements(Interactions(kEssay), u"student_response")[0].size(), 255u);
  // The cut falls before an escape that would not fit, never inside it.
  const struct {
    const char* why;
    std::u16string answer;
    std::u16string response;
  } cuts[] = {
      {"40 Cyrillic letters: 36 references of 7", std::u16string(40, u'\u0436'),
       [] {
         std::u16string r;
         for (int i = 0; i < 36; ++i) r += u"&#1078;";
         return r;
       }()},
      {"an ampersand across the limit", std::u16string(252, u'x') + u"&y", std::u16string(252, u'x')},
      {"an ampersand that just fits", std::u16string(250, u'x') + u"&y", std::u16string(250, u'x') + u"&amp;"},
      {"a line break across the limit", std::u16string(250, u'x') + u"\r\ny", std::u16string(250, u'x')},
      {"a character beyond the first plane", std::u16string(248, u'x') + u"\U0001F600", std::u16string(248, u'x')},
  };
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.why);
    essay.SetAnswer(c.answer);
    EXPECT_THAT(Elements(Interactions(kEssay), u"student_response"), ::testing::ElementsAre(c.response));
  }
  CObjQuestion& choice = Question(kChoiceQuestion);
  // Marked not graded, a right answer still gives "n/a" and neutral.
  choice.flags |= kQuestionNotGraded;
  choice.SetAnswer(u"v1,v3");
  const std::u16string text = Interactions(kChoiceQuestion);
  EXPECT_THAT(Elements(text, u"correct_response"), ::testing::ElementsAre(u"n/a"));
  EXPECT_THAT(Elements(text, u"result"), ::testing::ElementsAre(u"neutral"));
}

TEST_F(LearnerData, NoRecordWhileTheUnitHasNoTime) {
  // With no elapsed time, no interaction record is written and WriteUnit returns false.
  Unit().elapsed_time = 0;
  EXPECT_EQ(Interactions(kChoiceQuestion), u"");
  // WriteUnit builds text in memory, read back through Text(), so the nonexistent path is never
  // written in these tests.
  CLearnerDataFile file(*title_, u"/nonexistent/x.qzu");
  EXPECT_FALSE(file.WriteUnit(Unit(), nullptr));
}

// Unit_settings holds maximum, then mastery. "Browse" in any case means browse. With a mastery
// score, reaching it passes. Without one, three quarters of the maximum passes: 120 * 3/4 = 90, so
// 89 is incomplete. With no maximum either, 100 is used: 74 is below 75.
TEST_F(LearnerData, UnitRecordWithItsLessonStatus) {
  const struct {
    const char* why;
    std::u16string credit;
    std::int32_t maximum, mastery, score;
    std::u16string status;
  } cases[] = {
      {"no credit: browse", u"Browse", 0, 0, 0, u"browse"},
      {"below the mastery score", u"credit", 0, 90, 80, u"incomplete"},
      {"at the mastery score", u"credit", 0, 80, 80, u"passed"},
      {"no mastery: three quarters of the maximum", u"credit", 120, 0, 89, u"incomplete"},
      {"no mastery: three quarters reached", u"credit", 120, 0, 90, u"passed"},
      {"no settings: the tests' maximum of 100", u"", 0, 0, 74, u"incomplete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Set(kCredit, c.credit);
    Unit().unit_settings = {c.maximum, c.mastery, 0, 0};
    Unit().runtime_result = c.score;
    CLearnerDataFile file(*title_, u"/nonexistent/x.qzu");
    ASSERT_TRUE(file.WriteUnit(Unit(), nullptr));
    EXPECT_THAT(Elements(file.Text(), u"lesson_status"), ::testing::ElementsAre(c.status));
  }
  // The full record keeps the last case's values, score 74 and empty credit. The callback's '&' is
  // escaped and the lesson location comes from the pointer passed.
  Unit().runtime_texts[kUnitCallbackText] = u"https://lms.example/cb?a=1&b=2";
  const std::u16string location = u"110;120";
  CLearnerDataFile file(*title_, u"/nonexistent/x.qzu");
  ASSERT_TRUE(file.WriteUnit(Unit(), &location));
  EXPECT_EQ(file.Text(),
            u"<?xml version=\"1.0\" standalone=\"yes\"?>\n<assignableunit>\n"
            u"  <id>A001</id>\n"
            u"  <callback>https://lms.example/cb?a=1&amp;b=2</callback>\n"
            u"  <course_id>C-7</course_id>\n"
            u"  <student_id>S-42</student_id>\n"
            u"  <time>01:02:05</time>\n"
            u"  <score>74</score>\n"
            u"  <lesson_status>incomplete</lesson_status>\n"
            u"  <lesson_location>110;120</lesson_location>\n"
            u"  <exitau>true</exitau>\n"
            u"</assignableunit>\n");
}

TEST_F(LearnerData, TheFileIsNamedAfterTheTitleAndEnciphered) {
  COfflineLmsData data;
  // The learner-data file from COfflineLmsData; the kept variable is written before the unit.
  std::unique_ptr<ILearnerDataFile> file = data.CreateLearnerDataFile(*title_);
  ASSERT_NE(file, nullptr);
  file->WriteVariable(*title_->FindVariableById(kKeptVariable));
  EXPECT_TRUE(file->WriteUnit(Unit(), nullptr));
  // Finish gives the final path and leaves no ".tmp" file beside it.
  const std::u16string path = file->Finish();
  EXPECT_EQ(path, GetDocumentsFolder() + u"Course_ One.qzu");
  EXPECT_FALSE(fs::exists(WideToUtf8(path) + ".tmp"));

  std::string bytes;
  // The deciphered text has CRLF line ends, with the variable record before the unit record.
  ASSERT_TRUE(ReadEncipheredFile(path, bytes));
  EXPECT_TRUE(
      bytes.starts_with("<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<variable>\r\n  <name>Colour</name>\r\n"
                        "  <value>Blue</value>\r\n</variable>\r\n<assignableunit>\r\n"))
      << bytes;
  EXPECT_NE(bytes.find("<exitau>true</exitau>\r\n</assignableunit>\r\n"), std::string::npos);
  std::ifstream raw(WideToUtf8(path), std::ios::binary);
  char magic[2] = {};
  raw.read(magic, 2);
  // On disk the file starts with the two bytes "KV", not with the XML declaration.
  EXPECT_EQ(std::string(magic, 2), "KV") << "enciphered on disk";
  fs::remove(WideToUtf8(path));
}

// The session's data cannot reach the LMS: the learner hears so, with the file and the
// system's reason, once rather than at every attempt.
TEST_F(LearnerData, AFileThatCannotBeCreatedIsSkippedAndTheLearnerToldWhyOnce) {
  // A documents folder that is a file: nothing can be created in it, whoever runs the test.
  const char* home = std::getenv("HOME");
  // HOME is pointed at a plain file, so the documents folder below it cannot be made, whatever
  // rights the runner has.
  const std::string previous = home ? home : "";
  const fs::path not_a_folder = fs::path(platform::TemporaryFolder()) / "not-a-folder";
  std::ofstream(not_a_folder) << "x";
  ::setenv("HOME", not_a_folder.c_str(), 1);
  testsupport::ScopedUiRecorder ui;
  COfflineLmsData data;
  EXPECT_EQ(data.CreateLearnerDataFile(*title_), nullptr);
  // Two attempts both fail and return null, yet only one message box appears.
  EXPECT_EQ(data.CreateLearnerDataFile(*title_), nullptr);
  ::setenv("HOME", previous.c_str(), 1);
  ASSERT_EQ(ui.message_boxes.size(), 1u);
  const std::string text = WideToUtf8(ui.message_boxes[0].text);
  // The message names the full path and the system's reason for ENOTDIR, with a warning icon.
  EXPECT_NE(text.find(not_a_folder.string() + "/Course_ One.qzu"), std::string::npos) << text;
  EXPECT_NE(text.find(std::strerror(ENOTDIR)), std::string::npos) << text;
  EXPECT_EQ(ui.message_boxes[0].flags & platform::MB_ICONMASK, platform::MB_ICONWARNING);
}

TEST(OfflineFile, EightBitTextWithLineEndsAndReferencesForTheRest) {
  // "é" becomes 0xE9 and "€" becomes 0x80, an 8-bit Windows-1252 text; "中" has no such byte and
  // becomes a character reference. Each LF becomes CRLF, so "\r\n" becomes "\r\r\n".
  EXPECT_EQ(TextModeBytes(u"caf\u00e9 \u20ac \u4e2d\r\nend\n"), "caf\xE9 \x80 &#20013;\r\r\nend\r\n");
  // A character beyond the first plane becomes one reference to its code point, not two for its
  // surrogates.
  EXPECT_EQ(TextModeBytes(u"\U0001F600"), "&#128512;");
  // TextModeText undoes both: each CRLF becomes LF again, and 0xE9 becomes U+00E9.
  EXPECT_EQ(TextModeText("caf\xE9\r\r\nend\r\n"), u"caf\u00e9\r\nend\n");
}

}  // namespace
}  // namespace offlinetest::offline_lms_test
