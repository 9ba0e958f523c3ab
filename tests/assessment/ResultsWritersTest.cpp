/*
 * Checks the plain-text and XML results a test writes for one attempt. Each table case builds a
 * quiz from the fixture's question helpers, loads it, gives each question an answer and a short
 * text, sets the student name, then calls WriteTextResults or WriteXmlResults and compares the
 * UTF-8 result with an expected string written with bare "\n" that Crlf turns into CR LF. The
 * standalone tests cover escaping, reworded labels, the naming of the outcome element, appended
 * variables and per-section scores, matching substrings instead of whole documents. ResultsFixture
 * sets the student name on construction and resets it to empty on destruction, so one case's name
 * cannot reach the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assessment/StudentName.h"
#include "platform/system/Utf.h"
#include "tests/assessment/QuizFixture.h"

namespace results_writers_test {
namespace {

using namespace quiz;

QuestionChoiceFields Choice(std::u16string value, bool correct = false) {
  return {.flags = correct ? 2u : 0u, .value = std::move(value)};
}

// "True" is the correct choice; flags pass through unchanged, e.g. 0x10 in the case described as a
// question flagged not graded.
QuestionFields TrueFalse(std::int32_t weight = 1, std::uint32_t flags = 0) {
  return {.type = 1, .flags = flags, .choices = {Choice(u"True", true), Choice(u"False")}, .weight = weight};
}

// Choices A, B (correct) and C.
QuestionFields MultipleChoice(std::uint32_t flags = 0, std::int32_t type = 2) {
  // The type parameter lets the same three choices serve the hotspot case (9) and the likert and
  // ordinal cases (10 and 11).
  return {.type = type, .flags = flags, .choices = {Choice(u"A"), Choice(u"B", true), Choice(u"C")}};
}

// A question without choices; the expected outputs show the first accepted answer as the correct
// one, and a weight of 0 is used for the ungraded short-answer and essay questions.
QuestionFields Typed(std::int32_t type, std::int32_t weight = 1, std::vector<std::u16string> accepted = {}) {
  return {.type = type, .answers = std::move(accepted), .weight = weight};
}

// Every item has the same text; the correct pairs seen in the expected outputs (1-1, 2-2, 3-3)
// come from the item order, not from these values.
QuestionFields Pairs(std::int32_t type, std::uint32_t flags, std::size_t count) {
  QuestionFields question{.type = type, .flags = flags};
  for (std::size_t i = 0; i < count; ++i) question.choices.push_back(Choice(u"item"));
  return question;
}

// A CR is put before every LF, e.g. "a\nb" becomes "a\r\nb"; a "\r\n" already in the input would
// become "\r\r\n", so expected strings must use bare "\n".
std::string Crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// elapsed is the seconds handed to the writer, and for_dialog is only read by the text writer;
// answers may be shorter than questions.
struct ResultsCase {
  const char* why;
  TestFields test;
  std::vector<QuestionFields> questions;
  std::vector<std::u16string> answers;
  std::string expected;  // line ends written as "\n"
  std::u16string student = {};
  std::int32_t elapsed = 0;
  bool for_dialog = false;
  friend void PrintTo(const ResultsCase& c, std::ostream* out) { *out << c.why; }
};

// Loads the quiz, answers it and names each question "Q<n>" after its place.
class ResultsFixture {
 public:
  // If loading fails the constructor returns early with test_ left null, which each test checks
  // with ASSERT_NE before writing.
  explicit ResultsFixture(const ResultsCase& c) {
    title_ = LoadQuiz(QuizTitle(c.test, c.questions));
    if (!title_) return;
    test_ = TestOf(*title_);
    for (std::size_t i = 0; i < c.questions.size(); ++i) {
      CObjQuestion* question = QuestionOf(*title_, i);
      // The text is "Q" followed by the character '1' + i, giving Q1 to Q9; the cases keep to nine
      // questions or fewer.
      question->question_text = std::u16string(u"Q").append(1, char16_t(u'1' + i));
      // Questions past the end of answers keep no answer, and the matching parse runs after the
      // answer is set so it sees the new value.
      if (i < c.answers.size()) question->SetAnswer(c.answers[i]);
      question->ParseMatchingAnswer();
    }
    SetStudentName(c.student);
  }
  // Clearing the name here keeps the next case from writing a stale student line.
  ~ResultsFixture() { SetStudentName({}); }

  CTitleData* title() { return title_.get(); }
  CTest* test() { return test_; }

 private:
  // Declared before title_, so it is built before the title loads and destroyed after the title is
  // freed.
  ScopedAssessment assessment_;
  std::unique_ptr<CTitleData> title_;
  CTest* test_ = nullptr;
};

class TextResultsTable : public ::testing::TestWithParam<ResultsCase> {};
class XmlResultsTable : public ::testing::TestWithParam<ResultsCase> {};

const TestFields kGraded{.graded = 1};
const TestFields kUngraded{.graded = 0};

TEST_P(TextResultsTable, WritesTheAttempt) {
  const ResultsCase& c = GetParam();
  ResultsFixture quiz(c);
  ASSERT_NE(quiz.test(), nullptr);
  std::u16string text;
  // The title is passed so that variables can be appended when the test's flags ask for them; the
  // standalone tests pass nullptr to leave them out.
  quiz.test()->WriteTextResults(text, c.elapsed, quiz.title(), c.for_dialog);
  EXPECT_EQ(platform::WideToUtf8(text), Crlf(c.expected));
}

// Worked scores: per choice, A counts right because it is correct and not selected, B is right, C
// is wrong and the true/false is right, giving 3 of 4 = 75% and a pass; matching per pair gets 1
// of 3 = 33%. For the times, 5431 seconds exceeds 90 minutes = 5400 seconds and is written as
// 01:30:00, 65 seconds is 00:01:05, and -3 seconds is written as the limit itself.
INSTANTIATE_TEST_SUITE_P(
    Questions, TextResultsTable,
    ::testing::Values(
        ResultsCase{"two true/false, the second unanswered: 50%, failed, the correct answer shown",
                    kGraded,
                    {TrueFalse(), TrueFalse()},
                    {u"True", u""},
                    "Quiz\n\nSCORE: 50%\nFAILED\n\n"
                    "Question 1\nQ1\nYour answer (correct): True\n\n"
                    "Question 2\nQ2\nYour answer: (not answered)\nCorrect answer: True\n\n\n\n"},
        ResultsCase{"the student's name and a pass",
                    kGraded,
                    {TrueFalse()},
                    {u"True"},
                    "Quiz\n\nStudent: Ann\n\nSCORE: 100%\nPASSED\n\n"
                    "Question 1\nQ1\nYour answer (correct): True\n\n\n\n",
                    u"Ann"},
        ResultsCase{
            "a test not graded has no score and no correct answers",
            kUngraded,
            {TrueFalse(), Typed(5, 1, {u"Paris"})},
            {u"False", u""},
            "Quiz\n\nQuestion 1\nQ1\nYour answer: False\n\nQuestion 2\nQ2\nYour answer: (not answered)\n\n\n\n"},
        ResultsCase{"a question flagged not graded shows no correct answer",
                    kGraded,
                    {TrueFalse(1, 0x10), TrueFalse()},
                    {u"False", u"True"},
                    "Quiz\n\nSCORE: 100%\nPASSED\n\nQuestion 1\nQ1\nYour answer: False\n\n"
                    "Question 2\nQ2\nYour answer (correct): True\n\n\n\n"},
        ResultsCase{"fill in: the first accepted answer is the correct one",
                    kGraded,
                    {Typed(5, 1, {u"Paris", u"paris, France"}), Typed(5, 1, {u"Rome"})},
                    {u"Lyon", u"rome"},
                    "Quiz\n\nSCORE: 50%\nFAILED\n\nQuestion 1\nQ1\nYour answer: Lyon\nCorrect answer: Paris\n\n"
                    "Question 2\nQ2\nYour answer (correct): rome\n\n\n\n"},
        ResultsCase{"short answer and essay: no score; the essay on lines of its own without CRs",
                    kGraded,
                    {Typed(3, 0), Typed(4, 2), Typed(4, 0)},
                    {u"short", u"line one\r\nline two", u""},
                    "Quiz\n\nQuestion 1\nQ1\nYour answer: short\n\n"
                    "Question 2\nQ2\nYour answer: \nline one\nline two\n\n"
                    "Question 3\nQ3\nYour answer: \n(not answered)\n\n\n\n"},
        ResultsCase{"multiple choice as a whole, wrong",
                    kGraded,
                    {MultipleChoice()},
                    {u"A,C"},
                    "Quiz\n\nSCORE: 0%\nFAILED\n\nQuestion 1\nQ1\nYour answer: A,C\nCorrect answer: B\n\n\n\n"},
        ResultsCase{"multiple choice per choice: one entry and number per choice, labelled by right and chosen",
                    kGraded,
                    {MultipleChoice(0x4), TrueFalse()},
                    {u"B,C", u"True"},
                    "Quiz\n\nSCORE: 75%\nPASSED\n\n"
                    "Question 1\nQ1\nYour answer (correct, not selected): A\n\n"
                    "Question 2\nQ1\nYour answer (correct, selected): B\n\n"
                    "Question 3\nQ1\nYour answer (incorrect, selected): C\n\n"
                    "Question 4\nQ2\nYour answer (correct): True\n\n\n\n"},
        ResultsCase{"per choice in a test not graded: unchosen choices read NotAnswered and the value",
                    kUngraded,
                    {MultipleChoice(0x4)},
                    {u"B"},
                    "Quiz\n\nQuestion 1\nQ1\nYour answer: (not answered), A\n\n"
                    "Question 2\nQ1\nYour answer: B\n\n"
                    "Question 3\nQ1\nYour answer: (not answered), C\n\n\n\n"},
        ResultsCase{"matching as a whole, wrong: the learner's pairs and the right ones",
                    kGraded,
                    {Pairs(6, 0, 3)},
                    {u"1-1,2-3"},
                    "Quiz\n\nSCORE: 0%\nFAILED\n\nQuestion 1\nQ1\nYour answer: 1-1,2-3,(not answered)\n"
                    "Correct answer: 1-1,2-2,3-3\n\n\n\n"},
        ResultsCase{"drag and drop unanswered and right",
                    kGraded,
                    {Pairs(7, 0, 2), Pairs(7, 0, 2)},
                    {u"", u"1-1,2-2"},
                    "Quiz\n\nSCORE: 50%\nFAILED\n\nQuestion 1\nQ1\nYour answer: (not answered)\n"
                    "Correct answer: 1-1,2-2\n\nQuestion 2\nQ2\nYour answer (correct): 1-1,2-2\n\n\n\n"},
        ResultsCase{"matching per pair",
                    kGraded,
                    {Pairs(6, 0x4, 3)},
                    {u"1-1,2-3"},
                    "Quiz\n\nSCORE: 33%\nFAILED\n\nQuestion 1\nQ1\nYour answer (correct): 1-1\n\n"
                    "Question 2\nQ1\nYour answer: 2-3\nCorrect answer: 2-2\n\n"
                    "Question 3\nQ1\nYour answer: (not answered)\nCorrect answer: 3-3\n\n\n\n"},
        ResultsCase{"matching in a test not graded, whole and per pair",
                    kUngraded,
                    {Pairs(6, 0, 2), Pairs(6, 0x4, 2)},
                    {u"2-1", u"1-2"},
                    "Quiz\n\nQuestion 1\nQ1\nYour answer: (not answered),2-1\n\n"
                    "Question 2\nQ2\nYour answer: 1-2\n\nQuestion 3\nQ2\nYour answer: (not answered)\n\n\n\n"},
        ResultsCase{"instructions take no number; likert and ordinal answers are listed",
                    kUngraded,
                    {Typed(8), MultipleChoice(0, 10), MultipleChoice(0, 11)},
                    {u"", u"", u"C,A,B"},
                    "Quiz\n\nQuestion 1\nQ2\nYour answer: (not answered)\n\n"
                    "Question 2\nQ3\nYour answer: C,A,B\n\n\n\n"},
        ResultsCase{"summary only: name, score and outcome, no questions and no times",
                    {.graded = 1, .summary_only = 1, .time_limit = 5},
                    {TrueFalse(), TrueFalse()},
                    {u"True", u"True"},
                    "Quiz\n\nStudent: Ann\n\nSCORE: 100%\nPASSED\n\n\n\n",
                    u"Ann",
                    60},
        ResultsCase{"a limit of 90 minutes: more seconds than allowed are capped",
                    {.graded = 0, .time_limit = 90},
                    {},
                    {},
                    "Quiz\n\nAllowedTime=01:30:00\nElapsedTestTime=01:30:00\n\n\n",
                    u"",
                    5431},
        ResultsCase{"elapsed time within the limit",
                    {.graded = 0, .time_limit = 2},
                    {},
                    {},
                    "Quiz\n\nAllowedTime=00:02:00\nElapsedTestTime=00:01:05\n\n\n",
                    u"",
                    65},
        ResultsCase{"negative elapsed seconds give the limit",
                    {.graded = 0, .time_limit = 1},
                    {},
                    {},
                    "Quiz\n\nAllowedTime=00:01:00\nElapsedTestTime=00:01:00\n\n\n",
                    u"",
                    -3},
        ResultsCase{"the dialog's text has no times and no variables",
                    {.graded = 0, .time_limit = 1, .flags = 0x24},
                    {},
                    {},
                    "Quiz\n\n\n\n",
                    u"",
                    30,
                    true},
        ResultsCase{"a survey has no score",
                    {.graded = 1, .flags = 0x120},
                    {TrueFalse()},
                    {u"False"},
                    "Quiz\n\nQuestion 1\nQ1\nYour answer: False\nCorrect answer: True\n\n\n\n"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Same fixture as the text table, but the XML writer takes no dialog flag.
TEST_P(XmlResultsTable, WritesTheAttempt) {
  const ResultsCase& c = GetParam();
  ResultsFixture quiz(c);
  ASSERT_NE(quiz.test(), nullptr);
  std::u16string xml;
  quiz.test()->WriteXmlResults(xml, c.elapsed, quiz.title());
  EXPECT_EQ(platform::WideToUtf8(xml), Crlf(c.expected));
}

// Worked scores: the summary-only case has the true/false of weight 1 right and the fill-in of
// weight 3 wrong, 1 of 4 = 25, failed against 75; per choice, 2 of 3 rounds to 67, which passes a
// grade of 60. In the survey case the name is set but not written because the test does not ask
// for it, and 5430 seconds, just over 90 minutes, is written as 01:30:00.
INSTANTIATE_TEST_SUITE_P(
    Questions, XmlResultsTable,
    ::testing::Values(
        ResultsCase{"two true/false, the second unanswered",
                    kGraded,
                    {TrueFalse(), TrueFalse()},
                    {u"True", u""},
                    "<mariveltest>\n\t<testname>Quiz</testname>\n\t<studentname>Ann</studentname>\n"
                    "\t<question>\n\t\t<questionnumber>1</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<questionweight>1</questionweight>\n\t\t<questiontype>1</questiontype>\n"
                    "\t\t<correctanswer>True</correctanswer>\n\t\t<answer>True</answer>\n\t</question>\n"
                    "\t<question>\n\t\t<questionnumber>2</questionnumber>\n\t\t<questiontext>Q2</questiontext>\n"
                    "\t\t<id>111</id>\n\t\t<questionweight>1</questionweight>\n\t\t<questiontype>1</questiontype>\n"
                    "\t\t<correctanswer>True</correctanswer>\n\t\t<answer>(not answered)</answer>\n\t</question>\n"
                    "\t<passinggrade>75</passinggrade>\n\t<score>50</score>\n\t<failed />\n"
                    "\t<truefalsescore>1/2</truefalsescore>\n\t<multiplechoicescore>0/0</multiplechoicescore>\n"
                    "</mariveltest>\n",
                    u"Ann"},
        ResultsCase{"a survey without asking the name; no correct answers, no score",
                    {.graded = 0, .ask_name = 0, .flags = 0x100},
                    {MultipleChoice()},
                    {u"A"},
                    "<marivelsurvey>\n\t<surveyname>Quiz</surveyname>\n"
                    "\t<question>\n\t\t<questionnumber>1</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<questionweight>1</questionweight>\n\t\t<questiontype>2</questiontype>\n"
                    "\t\t<answer>A</answer>\n\t</question>\n</marivelsurvey>\n",
                    u"Ann"},
        ResultsCase{"a weighted essay: no score, passing grade or outcome, but its answer",
                    kGraded,
                    {Typed(4, 2)},
                    {u"one\r\ntwo"},
                    "<mariveltest>\n\t<testname>Quiz</testname>\n"
                    "\t<question>\n\t\t<questionnumber>1</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<questionweight>2</questionweight>\n\t\t<questiontype>4</questiontype>\n"
                    "\t\t<answer>one<br />two</answer>\n\t</question>\n"
                    "\t<truefalsescore>0/0</truefalsescore>\n\t<multiplechoicescore>0/0</multiplechoicescore>\n"
                    "</mariveltest>\n"},
        ResultsCase{"summary only: name, score and outcome, nothing per question",
                    {.graded = 1, .summary_only = 1, .time_limit = 5},
                    {TrueFalse(), Typed(5, 3, {u"x"})},
                    {u"True", u"y"},
                    "<mariveltest>\n\t<testname>Quiz</testname>\n\t<studentname>Ann</studentname>\n"
                    "\t<passinggrade>75</passinggrade>\n\t<score>25</score>\n\t<failed />\n</mariveltest>\n",
                    u"Ann",
                    60},
        ResultsCase{"all weights 0 give a score of 100",
                    {.graded = 1, .summary_only = 1},
                    {TrueFalse(0), TrueFalse(0)},
                    {u"False", u""},
                    "<mariveltest>\n\t<testname>Quiz</testname>\n"
                    "\t<passinggrade>75</passinggrade>\n\t<score>100</score>\n\t<passed />\n</mariveltest>\n"},
        ResultsCase{"multiple choice per choice: an element per choice, the weight only on the first",
                    {.graded = 1, .summary_only = 0, .passing = 60},
                    {MultipleChoice(0x4)},
                    {u"B,C"},
                    "<mariveltest>\n\t<testname>Quiz</testname>\n"
                    "\t<question>\n\t\t<questionnumber>1</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<questionweight>3</questionweight>\n\t\t<questiontype>2</questiontype>\n"
                    "\t\t<correctanswer>B</correctanswer>\n\t\t<answer>(not answered), A</answer>\n\t</question>\n"
                    "\t<question>\n\t\t<questionnumber>2</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<questiontype>2</questiontype>\n"
                    "\t\t<correctanswer>B</correctanswer>\n\t\t<answer>B</answer>\n\t</question>\n"
                    "\t<question>\n\t\t<questionnumber>3</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<questiontype>2</questiontype>\n"
                    "\t\t<correctanswer>B</correctanswer>\n\t\t<answer>C</answer>\n\t</question>\n"
                    "\t<passinggrade>60</passinggrade>\n\t<score>67</score>\n\t<passed />\n"
                    "\t<truefalsescore>0/0</truefalsescore>\n\t<multiplechoicescore>2/3</multiplechoicescore>\n"
                    "</mariveltest>\n"},
        ResultsCase{"hotspot per choice writes no type element; unanswered reads NotAnswered alone",
                    kUngraded,
                    {MultipleChoice(0x4, 9)},
                    {u""},
                    "<mariveltest>\n\t<testname>Quiz</testname>\n"
                    "\t<question>\n\t\t<questionnumber>1</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<questionweight>3</questionweight>\n"
                    "\t\t<answer>(not answered)</answer>\n\t</question>\n"
                    "\t<question>\n\t\t<questionnumber>2</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<answer>(not answered)</answer>\n\t</question>\n"
                    "\t<question>\n\t\t<questionnumber>3</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<answer>(not answered)</answer>\n\t</question>\n"
                    "</mariveltest>\n"},
        ResultsCase{"matching as a whole and per pair; instructions take no number",
                    kGraded,
                    {Pairs(6, 0, 2), Typed(8), Pairs(7, 0x4, 2)},
                    {u"1-2,2-1", u"", u"2-2"},
                    "<mariveltest>\n\t<testname>Quiz</testname>\n"
                    "\t<question>\n\t\t<questionnumber>1</questionnumber>\n\t\t<questiontext>Q1</questiontext>\n"
                    "\t\t<id>101</id>\n\t\t<questionweight>1</questionweight>\n\t\t<questiontype>6</questiontype>\n"
                    "\t\t<correctanswer>1-1,2-2</correctanswer>\n\t\t<answer>1-2,2-1</answer>\n\t</question>\n"
                    "\t<question>\n\t\t<questionnumber>2</questionnumber>\n\t\t<questiontext>Q3</questiontext>\n"
                    "\t\t<id>121</id>\n\t\t<questionweight>2</questionweight>\n\t\t<questiontype>7</questiontype>\n"
                    "\t\t<correctanswer>1-1</correctanswer>\n\t\t<answer>(not answered)</answer>\n\t</question>\n"
                    "\t<question>\n\t\t<questionnumber>3</questionnumber>\n\t\t<questiontext>Q3</questiontext>\n"
                    "\t\t<id>121</id>\n\t\t<questiontype>7</questiontype>\n"
                    "\t\t<correctanswer>2-2</correctanswer>\n\t\t<answer>2-2</answer>\n\t</question>\n"
                    "\t<passinggrade>75</passinggrade>\n\t<score>33</score>\n\t<failed />\n"
                    "\t<truefalsescore>0/0</truefalsescore>\n\t<multiplechoicescore>1/3</multiplechoicescore>\n"
                    "</mariveltest>\n"},
        ResultsCase{"times: the elapsed seconds capped at the limit",
                    {.graded = 0, .time_limit = 90},
                    {},
                    {},
                    "<mariveltest>\n\t<testname>Quiz</testname>\n"
                    "\t<allowedtime>01:30:00</allowedtime>\n\t<elapsedtesttime>01:30:00</elapsedtesttime>\n"
                    "</mariveltest>\n",
                    u"",
                    5430}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Answers holding markup, quotes and characters beyond Latin-1 are escaped in every answer
// element; quotes need no escaping in element text and stay as they are.
TEST(XmlResults, EscapesNamesQuestionsAndAnswersOfEveryKind) {
  // The expected text stays empty because this test searches the output for fragments instead of
  // comparing it whole.
  const ResultsCase c{"escaping",
                      kGraded,
                      {Typed(5, 1, {u"a<b"}), Typed(3, 0), MultipleChoice(), Typed(4, 0)},
                      {u"x & y", u"\"<tag>\" 'q'", u"A&B", u"caf\u00e9 \u2603\r\n\u00e9t\u00e9"},
                      "",
                      u"J\u00f6rg <& \u738b>"};
  ResultsFixture quiz(c);
  ASSERT_NE(quiz.test(), nullptr);
  // The names are overwritten after the fixture has loaded, so the writer sees markup characters
  // in the test name and in the first question's text.
  quiz.test()->SetName(u"R&D <test>");
  QuestionOf(*quiz.title(), 0)->question_text = u"2 < 3 & 4 > 1?";
  std::u16string xml;
  // A null title writes no variables, so only the test's own elements are searched.
  quiz.test()->WriteXmlResults(xml, 0, nullptr);
  const std::string out = platform::WideToUtf8(xml);
  // Characters up to Latin-1 stay literal, as é shows, while higher ones become decimal
  // references: U+738B is 29579 and U+2603 is 9731; the essay's CR LF becomes a line-break
  // element.
  for (const char* expected : {
           "<testname>R&amp;D &lt;test&gt;</testname>",
           "<studentname>J\xc3\xb6rg &lt;&amp; &#29579;&gt;</studentname>",
           "<questiontext>2 &lt; 3 &amp; 4 &gt; 1?</questiontext>",
           "<correctanswer>a&lt;b</correctanswer>",
           "<answer>x &amp; y</answer>",
           "<answer>\"&lt;tag&gt;\" 'q'</answer>",
           "<answer>A&amp;B</answer>",
           "<answer>caf\xc3\xa9 &#9731;<br />\xc3\xa9t\xc3\xa9</answer>",
       }) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\nin\n" << out;
  }
  std::u16string text;
  quiz.test()->WriteTextResults(text, 0, nullptr, false);
  // The text writer escapes nothing: the snowman and the accented letters come out as UTF-8, and
  // the essay answer starts on a line of its own after "Your answer: ".
  EXPECT_NE(platform::WideToUtf8(text).find("Your answer: \r\ncaf\xc3\xa9 \xe2\x98\x83\r\n\xc3\xa9t\xc3\xa9\r\n"),
            std::string::npos)
      << platform::WideToUtf8(text);
}

// The labels are the title's keyed texts, so a title may reword them and the outcome element.
TEST(ResultsWriters, UseTheTitlesWording) {
  // The single true/false is left unanswered, so the attempt fails and the failure label is
  // written.
  const ResultsCase c{"wording", kGraded, {TrueFalse()}, {u""}, ""};
  ResultsFixture quiz(c);
  ASSERT_NE(quiz.test(), nullptr);
  CMessageTexts& texts = quiz.title()->MessageTexts();
  // Each keyed text replaces one label; the expected output shows which, for example 32183
  // standing where FAILED would be.
  texts.SetMessageText(32183, u"NICHT BESTANDEN");
  texts.SetMessageText(32178, u"(keine Antwort)");
  texts.SetMessageText(32180, u"Frage ");
  std::u16string text;
  // The dialog form is asked for here; it matches the ordinary text because this test has no time
  // limit and no variables to leave out.
  quiz.test()->WriteTextResults(text, 0, nullptr, true);
  EXPECT_EQ(platform::WideToUtf8(text),
            Crlf("Quiz\n\nSCORE: 0%\nNICHT BESTANDEN\n\nFrage 1\nQ1\nYour answer: (keine Antwort)\n"
                 "Correct answer: True\n\n\n\n"));
  std::u16string xml;
  quiz.test()->WriteXmlResults(xml, 0, nullptr);
  // The reworded failure label also names the XML outcome element: lowercased, with the space
  // turned into "_".
  EXPECT_NE(platform::WideToUtf8(xml).find("\t<nicht_bestanden />\r\n"), std::string::npos);
  EXPECT_NE(platform::WideToUtf8(xml).find("<answer>(keine Antwort)</answer>"), std::string::npos);
}

// The outcome element is named after the reworded label as far as a name allows: what a name
// cannot hold becomes "_", and a label with nothing left of it gives the usual name.
TEST(ResultsWriters, TheOutcomeElementIsAlwaysAName) {
  // "0 points" gains a leading "_" because a name cannot start with a digit; in "<b>Fail</b> &
  // retry" each of <, >, /, space and & becomes "_", giving "_b_fail__b____retry"; the Cyrillic
  // and the empty labels fall back to "failed".
  const struct {
    const char16_t* label;
    const char* element;
  } cases[] = {
      {u"FAILED", "\t<failed />"},
      {u"Durchgefallen", "\t<durchgefallen />"},
      {u"nicht bestanden", "\t<nicht_bestanden />"},
      {u"\u00c9CHOU\u00c9", "\t<\u00e9chou\u00e9 />"},
      {u"0 points", "\t<_0_points />"},
      {u"<b>Fail</b> & retry", "\t<_b_fail__b____retry />"},
      {u"\u041d\u0415 \u0421\u0414\u0410\u041d", "\t<failed />"},
      {u"", "\t<failed />"},
  };
  // One fixture serves every row; only the label changes between writes.
  const ResultsCase c{"outcome", kGraded, {TrueFalse()}, {u""}, ""};
  ResultsFixture quiz(c);
  ASSERT_NE(quiz.test(), nullptr);
  for (const auto& row : cases) {
    SCOPED_TRACE(platform::WideToUtf8(row.label));
    quiz.title()->MessageTexts().SetMessageText(32183, row.label);
    std::u16string xml;
    quiz.test()->WriteXmlResults(xml, 0, nullptr);
    const std::string written = platform::WideToUtf8(xml);
    // The CR LF is part of the match, so an element name that is only a prefix of the written one
    // does not pass.
    EXPECT_NE(written.find(std::string(row.element) + "\r\n"), std::string::npos) << written;
  }
}

// With the append flag the variables follow: in the text as name=value lines, in the XML as
// an element after the test's root element; without title data they are left out.
TEST(ResultsWriters, AppendTheVariablesWhenTheTestAsks) {
  // This case's test flags turn on appending the variables; the test is not graded, so no score
  // lines come before the questions.
  const ResultsCase c{"variables", {.graded = 0, .flags = 0x24}, {TrueFalse()}, {u"True"}, ""};
  ResultsFixture quiz(c);
  ASSERT_NE(quiz.test(), nullptr);
  std::u16string text;
  quiz.test()->WriteTextResults(text, 0, quiz.title(), false);
  const std::string written = platform::WideToUtf8(text);
  const std::size_t answer = written.find("Your answer: True\r\n\r\n");
  ASSERT_NE(answer, std::string::npos) << written;
  // The search starts after the last answer, so the variable line must follow the questions and
  // not merely appear somewhere.
  EXPECT_NE(written.find("\r\nQA_Answer=True\r\n", answer), std::string::npos) << written;
  // The text must still end with two CR LF pairs once the variables are added.
  EXPECT_EQ(text.substr(text.size() - 4), u"\r\n\r\n");
  std::u16string xml;
  quiz.test()->WriteXmlResults(xml, 0, quiz.title());
  const std::string out = platform::WideToUtf8(xml);
  // The variables element must follow the test's closing root element directly, with the first
  // variable element right inside it.
  const std::size_t root_end = out.find("</mariveltest>\r\n<marivelvariables>\r\n\t<variable>\r\n");
  EXPECT_NE(root_end, std::string::npos) << out;
  EXPECT_NE(out.find("<variablename>QA_Answer</variablename>"), std::string::npos);
  // 21 is the length of the closing variables tag, 19 characters, plus CR LF.
  EXPECT_EQ(out.substr(out.size() - 21), "</marivelvariables>\r\n");

  std::u16string without;
  // Without title data there are no variables to write, so the element is absent.
  quiz.test()->WriteXmlResults(without, 0, nullptr);
  EXPECT_EQ(platform::WideToUtf8(without).find("marivelvariables"), std::string::npos);
}

// Sections: questions in sections A, A, B, then none give an element for A once B begins and
// one for B once the questions leave it, each with its own points.
TEST(XmlResults, WritesEachSectionWhenItsQuestionsEnd) {
  // The title is built by hand so that pages can sit under sections; each question's id is its
  // page id plus 1, giving 31, 41, 61 and 71.
  ScopedAssessment assessment;
  TitleWriter w("QZU", 10);
  w.Glbl({.next_id = 1000});
  w.Variables({{.id = 500, .name = u"A1", .flags = kAnswerFlags, .bound = 31},
               {.id = 501, .name = u"A2", .flags = kAnswerFlags, .bound = 41},
               {.id = 502, .name = u"B1", .flags = kAnswerFlags, .bound = 61},
               {.id = 503, .name = u"C1", .flags = kAnswerFlags, .bound = 71}});
  w.Plate("TITL", TitleNode(1, u"Sections"));
  w.Test({.plate = Node(kTestId, 1, u"Quiz"), .graded = 1});
  // Adds a page under the given parent, holding one true/false question bound to the given
  // variable.
  const auto page_with_question = [&](std::int32_t page, std::int32_t parent, std::int32_t variable) {
    w.Plate("PAGE", Node(page, parent, u"Page"));
    QuestionFields question = TrueFalse();
    question.base = Base(page + 1, page, u"Question");
    question.variable = variable;
    w.Question(question);
  };
  w.TestSection({.plate = Node(20, kTestId, u"A")});
  page_with_question(30, 20, 500);
  page_with_question(40, 20, 501);
  w.TestSection({.plate = Node(50, kTestId, u"B")});
  page_with_question(60, 50, 502);
  // Page 70 hangs straight under the test, so its question belongs to no section.
  page_with_question(70, kTestId, 503);
  auto title = LoadQuiz(w.Build());
  ASSERT_NE(title, nullptr);
  CTest* test = TestOf(*title);
  // All four questions count as the test's, whether they sit in a section or not.
  ASSERT_EQ(test->Questions().size(), 4u);
  // A2 is left unanswered: section A gets 1 of 2, B gets 1 of 1, and the test 3 of 4 = 75, which
  // passes the grade of 75 the expected output shows.
  title->FindVariableById(500)->SetValue(u"True");
  title->FindVariableById(502)->SetValue(u"True");
  title->FindVariableById(503)->SetValue(u"True");

  std::u16string xml;
  test->WriteXmlResults(xml, 0, nullptr);
  std::string out = platform::WideToUtf8(xml);
  // CRs are stripped so the expected pieces below can be written with bare "\n".
  std::erase(out, '\r');
  const auto at = [&](std::string_view piece) { return out.find(piece); };
  const std::string section_a =
      "\t<section>\n\t\t<id>20</id>\n\t\t<truefalsescore>1/2</truefalsescore>\n"
      "\t\t<multiplechoicescore>0/0</multiplechoicescore>\n\t</section>\n";
  const std::string section_b =
      "\t<section>\n\t\t<id>50</id>\n\t\t<truefalsescore>1/1</truefalsescore>\n"
      "\t\t<multiplechoicescore>0/0</multiplechoicescore>\n\t</section>\n";
  ASSERT_NE(at(section_a), std::string::npos) << out;
  ASSERT_NE(at(section_b), std::string::npos) << out;
  // Section A's element comes after its last question (41) and before B's first (61); B's comes
  // after 61 and before 71, the first question outside it.
  EXPECT_LT(at("<id>41</id>"), at(section_a));
  EXPECT_LT(at(section_a), at("<id>61</id>"));
  EXPECT_LT(at("<id>61</id>"), at(section_b));
  EXPECT_LT(at(section_b), at("<id>71</id>"));
  // A question inside a section names it right after its id.
  EXPECT_NE(at("<id>31</id>\n\t\t<sectionref>20</sectionref>\n"), std::string::npos);
  EXPECT_NE(at("<id>71</id>\n\t\t<questionweight>"), std::string::npos);  // no section, no reference
  // The test's totals count every question, in a section or not: 3 of 4 true/false right.
  EXPECT_NE(at("\t<score>75</score>\n\t<passed />\n\t<truefalsescore>3/4</truefalsescore>"), std::string::npos);
}

}  // namespace
}  // namespace results_writers_test
