// Every XML document the player writes about a learner parses with a standard XML parser,
// whatever the learner typed: the results XML, the offline results file and the learner-data
// file, for answers in several scripts, with markup characters, line breaks, control
// characters and lone surrogates, at every length from 0 to 300 characters. The offline files
// are read back as the helper reads them (deciphered, 8-bit text); the learner-data file and
// the offline file hold several elements side by side, so each is parsed inside one enclosing
// element.
#include <gtest/gtest.h>

#include <QString>
#include <QXmlStreamReader>

#include <filesystem>
#include <string>

#include "assessment/LearnerDataFile.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineSubmission.h"
#include "assessment/StudentName.h"
#include "assessment/SubmitResults.h"
#include "assessment/Test.h"
#include "model/CodePage.h"
#include "platform/system/Folders.h"
#include "tests/assessment/OfflineLmsFixture.h"

namespace offlinetest::xml_well_formed_test {
namespace {

namespace fs = std::filesystem;

// Text of `count` characters (code points) taken in turn from `alphabet`.
std::u16string Repeated(std::u16string_view alphabet, std::size_t count) {
  std::u16string text;
  std::size_t at = 0;
  for (std::size_t n = 0; n < count; ++n) {
    if (at >= alphabet.size()) at = 0;
    const bool pair = alphabet[at] >= 0xD800 && alphabet[at] <= 0xDBFF && at + 1 < alphabet.size();
    text.append(alphabet.substr(at, pair ? 2 : 1));
    at += pair ? 2 : 1;
  }
  return text;
}

// An empty string when the text parses, else the parser's complaint and where.
std::string ParseError(const std::u16string& text) {
  QXmlStreamReader reader(QString::fromUtf16(text.data(), qsizetype(text.size())));
  while (!reader.atEnd()) reader.readNext();
  if (!reader.hasError()) return {};
  return reader.errorString().toStdString() + " at line " + std::to_string(reader.lineNumber()) + ", column " +
         std::to_string(reader.columnNumber());
}

std::u16string Wrapped(std::u16string text) {
  const std::u16string declaration = u"<?xml version=\"1.0\" standalone=\"yes\"?>\n";
  if (text.starts_with(declaration)) text.erase(0, declaration.size());
  return u"<document>\n" + text + u"</document>\n";
}

struct Script {
  const char* name;
  std::u16string alphabet;
};

// An offline session whose unit has time spent, so every record is written.
class XmlWellFormed : public OfflineTitleTest {
 protected:
  void SetUp() override {
    OfflineTitleTest::SetUp();
    OfflineLms().offline = true;
    OfflineLms().interactions_enabled = true;
    Unit().elapsed_time = 3725;
  }
};

TEST_F(XmlWellFormed, EveryDocumentParsesForAnyAnswerAtEveryLength) {
  const Script scripts[] = {
      {"Latin", u"Caf\u00e9 cr\u00e8me \u00e0 la fran\u00e7aise, \u00dcber \u0153uvre \u0141\u00f3d\u017a "},
      {"Cyrillic", u"\u0421\u044a\u0435\u0448\u044c \u0436\u0435 \u0435\u0449\u0451 \u044d\u0442\u0438\u0445 "},
      {"Greek", u"\u039e\u03b5\u03c3\u03ba\u03b5\u03c0\u03ac\u03b6\u03c9 \u03c4\u03b7\u03bd \u03c8\u03c5\u03c7\u03ae "},
      {"CJK", u"\u6211\u80fd\u541e\u4e0b\u73bb\u7483\u800c\u4e0d\u4f24\u8eab\u4f53\U00020000\u3002"},
      {"markup", u"<>&\"'"},
      {"line breaks", u"a\r\nb\nc\r\r\n\nd"},
      {"everything", u"x<\u0436&\u03b1\r\n\u4e2d\"\U0001F600>\n"},
      // Characters XML cannot hold, not even as references: written as U+FFFD.
      {"control characters", u"a\u0001b\u0008\u000b\u000c\u000e\u001f\tc"},
      {"lone surrogates", u"x\xd83dy\xde00z\xdbff"},
      {"noncharacters", u"\ufffe\uffff\ufffd"},
  };
  CObjQuestion& essay = Question(kEssay);
  CTest& test = *dynamic_cast<CTest*>(title_->FindObjectById(kOfflineTestId));
  const fs::path folder = fs::path(platform::TemporaryFolder()) / "xml-well-formed";
  fs::create_directories(folder);
  const std::u16string offline_path = Utf8ToWide((folder / "Course_Quiz.qzr").string());
  const std::u16string data_path = Utf8ToWide((folder / "Course.qzu").string());
  for (const Script& script : scripts) {
    for (std::size_t length = 0; length <= 300; ++length) {
      SCOPED_TRACE(std::string(script.name) + ", " + std::to_string(length) + " characters");
      const std::u16string answer = Repeated(script.alphabet, length);
      essay.SetAnswer(answer);
      Set(kKeptVariable, answer);
      SetStudentName(answer);

      std::u16string results;
      test.WriteXmlResults(results, 0, title_.get());
      ASSERT_EQ(ParseError(Wrapped(results)), "") << WideToUtf8(results);

      CLearnerDataFile data(*title_, data_path);
      data.WriteVariable(*title_->FindVariableById(kKeptVariable));
      ASSERT_TRUE(data.WriteUnit(Unit(), &answer));
      data.WriteInteractions(essay);
      // As the 8-bit text output writes it and the helper reads it back.
      const std::string data_bytes = TextModeBytes(data.Text());
      ASSERT_EQ(ParseError(Wrapped(TextModeText(data_bytes))), "") << data_bytes;

      // The files themselves, enciphered and read back, at fewer lengths: enciphering is slow
      // and changes no character.
      if (length % 25 != 0 && (length < 250 || length > 260)) continue;
      ASSERT_EQ(WriteSubmissionFile(offline_path, results, u"https://results.example/post", kSubmitHttpPost), 1);
      std::string bytes;
      ASSERT_TRUE(ReadEncipheredFile(offline_path, bytes));
      ASSERT_EQ(ParseError(Wrapped(TextModeText(bytes))), "") << bytes;
      ASSERT_EQ(data.Finish(), data_path);
      ASSERT_TRUE(ReadEncipheredFile(data_path, bytes));
      EXPECT_EQ(bytes, data_bytes);
    }
  }
  SetStudentName({});
  fs::remove_all(folder);
}

}  // namespace
}  // namespace offlinetest::xml_well_formed_test
