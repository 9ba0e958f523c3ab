// The XML results of an attempt: mailed as XML, posted to the web and kept offline.
#include "assessment/ObjQuestion.h"
#include "assessment/ResultsFormat.h"
#include "assessment/StudentName.h"
#include "assessment/Test.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"
#include "model/TitleServices.h"
#include "model/Utilities.h"

namespace {

std::u16string Escaped(std::u16string_view text) {
  std::u16string out;
  EscapeXmlText(text, out);
  return out;
}

// Sums of earned and possible points, kept apart for true/false questions and for all other
// questions; 64-bit, so adding many questions does not overflow.
struct Points {
  std::int64_t true_false_earned = 0;
  std::int64_t true_false_possible = 0;
  std::int64_t other_earned = 0;
  std::int64_t other_possible = 0;

  void Add(const Points& more) {
    true_false_earned += more.true_false_earned;
    true_false_possible += more.true_false_possible;
    other_earned += more.other_earned;
    other_possible += more.other_possible;
  }
};

bool HasChoicePoints(const CObjQuestion& question) {
  // A question scores choice by choice only when it is flagged per-choice and its answer form
  // allows per-choice scoring.
  return (question.flags & kQuestionPerChoice) && CanScorePerChoice(question.Form());
}

// What one question adds to the sums of its kind.
Points QuestionPoints(const CObjQuestion& question) {
  // Possible points are always GetPoints(). Earned points, for per-choice scoring, are the weight
  // once for each correct leading choice, so weight 2 with two of three leading choices correct
  // earns 4; otherwise they are all of the points or none.
  Points points;
  const bool true_false = question.type == kQuestionTrueFalse;
  // Free text is never judged, and instructions ask nothing.
  if (question.Form() == AnswerForm::kNone || question.Form() == AnswerForm::kFreeText) return points;
  std::int64_t earned = 0;
  if (HasChoicePoints(question)) {
    for (std::size_t i = 0; i < question.Choices().size(); ++i) {
      if (question.Choices()[i]->pairing_role == 1 && question.IsAnswerCorrect(std::int32_t(i))) {
        earned += question.weight;
      }
    }
  } else if (question.IsAnswerCorrect(-1)) {
    earned = question.GetPoints();
  }
  (true_false ? points.true_false_possible : points.other_possible) = question.GetPoints();
  (true_false ? points.true_false_earned : points.other_earned) = earned;
  return points;
}

// Writes the question elements of the XML document. It tracks the section of the latest question
// and that section's points, and writes a section summary element once the questions move to
// another section.
class XmlResults {
 public:
  XmlResults(const CTest& test, std::u16string& out) : test_(test), out_(out) {}

  void Put(std::u16string_view text) { ConvertLfToCrLf(text, out_); }
  std::u16string Label(std::uint32_t id) const { return ResultsLabel(test_, id); }
  // An empty answer is replaced by the escaped NotAnswered label.
  std::u16string EscapedOrNotAnswered(std::u16string_view text) const {
    if (text.empty()) return Escaped(Label(kLabelNotAnswered));
    return Escaped(text);
  }

  // Each score is written as "earned/possible", true/false first, at the indent the caller gives.
  void Scores(const Points& points, std::u16string_view indent) {
    Put(FormatText(u"%s<truefalsescore>%d/%d</truefalsescore>\n",
                   {indent, points.true_false_earned, points.true_false_possible}));
    Put(FormatText(u"%s<multiplechoicescore>%d/%d</multiplechoicescore>\n",
                   {indent, points.other_earned, points.other_possible}));
  }

  void CloseSection() {
    // Questions outside any section produce no section element, and their points are dropped here.
    if (!section_) return;
    Put(u"\t<section>\n");
    Put(FormatText(u"\t\t<id>%d</id>\n", {section_->GetId()}));
    if (test_.IsGraded()) Scores(section_points_, u"\t\t");
    Put(u"\t</section>\n");
    // The sums restart for the next section.
    section_points_ = {};
  }

  void EnterSection(const CObjQuestion& question) {
    // Only consecutive questions are merged: a section whose questions are split by another
    // section's questions gets a summary for each run.
    const CPlate* section = FindEnclosingTestSection(&question);
    if (section == section_) return;
    CloseSection();
    section_ = section;
  }

  void AddPoints(const Points& points) { section_points_.Add(points); }

  void Header(const CObjQuestion& question, bool with_weight) {
    Put(u"\t<question>\n");
    Put(FormatText(u"\t\t<questionnumber>%d</questionnumber>\n", {number_++}));
    Put(u"\t\t<questiontext>" + Escaped(question.question_text) + u"</questiontext>\n");
    Put(FormatText(u"\t\t<id>%d</id>\n", {question.GetId()}));
    if (const CPlate* section = FindEnclosingTestSection(&question)) {
      Put(FormatText(u"\t\t<sectionref>%d</sectionref>\n", {section->GetId()}));
    }
    // The weight appears only on the first entry of a question, and only when the question is
    // graded.
    if (with_weight && question.IsGraded()) {
      Put(FormatText(u"\t\t<questionweight>%d</questionweight>\n", {question.GetPoints()}));
    }
  }

  void Question(CObjQuestion& question) {
    Header(question, true);
    const bool graded = test_.IsGraded() && question.IsGraded();
    const bool per_choice = (question.flags & kQuestionPerChoice) != 0;
    const std::u16string answer = question.GetAnswer();
    switch (question.Form()) {
      case AnswerForm::kTrueFalse: {
        Type(question.type);
        if (graded) {
          const auto& choices = question.Choices();
          std::u16string expected;
          for (std::size_t i = 0; i < choices.size(); ++i) {
            if (!(choices[i]->flags & kChoiceCorrect)) continue;
            // True/false takes the expected answer from the position of the first choice flagged
            // correct, as the text results do; with none flagged, the element is empty.
            expected = i == 0 ? u"True" : u"False";
            break;
          }
          Put(u"\t\t<correctanswer>" + expected + u"</correctanswer>\n");
        }
        Answer(answer);
        break;
      }
      case AnswerForm::kMarkedChoices:
      case AnswerForm::kOpinionChoices:
        if (per_choice) {
          ChoiceEntries(question, graded);
        } else {
          Type(question.type);
          if (graded) CorrectChoices(question);
          Answer(answer);
        }
        break;
      case AnswerForm::kFreeText:
        Type(question.type);
        Answer(answer);
        break;
      case AnswerForm::kBlank:
        Type(question.type);
        if (graded) {
          // A fill-in shows its first accepted answer, or an empty element when there is none.
          const std::u16string first = question.accepted_answers.empty() ? u"" : question.accepted_answers.front();
          Put(u"\t\t<correctanswer>" + Escaped(first) + u"</correctanswer>\n");
        }
        Answer(answer);
        break;
      case AnswerForm::kPairs:
        if (per_choice) {
          PairEntries(question, graded);
        } else {
          Pairs(question, graded);
        }
        break;
      default: break;
    }
    Put(u"\t</question>\n");
  }

 private:
  void Type(std::int32_t type) { Put(FormatText(u"\t\t<questiontype>%d</questiontype>\n", {type})); }
  void Answer(std::u16string_view answer) { Put(u"\t\t<answer>" + EscapedOrNotAnswered(answer) + u"</answer>\n"); }

  // Every choice flagged correct is listed, escaped and joined by commas.
  void CorrectChoices(const CObjQuestion& question) {
    std::u16string expected;
    for (const auto& choice : question.Choices()) {
      if (!(choice->flags & kChoiceCorrect)) continue;
      if (!expected.empty()) expected += u',';
      expected += Escaped(choice->Value());
    }
    Put(u"\t\t<correctanswer>" + expected + u"</correctanswer>\n");
  }

  // Every entry after the first is a question element of its own.
  void NextEntry(const CObjQuestion& question, bool& first) {
    // The previous entry's element is closed and a new one opened with the next number and no
    // weight.
    if (!first) {
      Put(u"\t</question>\n");
      Header(question, false);
    }
    first = false;
  }

  void ChoiceEntries(CObjQuestion& question, bool graded) {
    // The whole question's correct answer text is computed once and repeated in every entry.
    const std::u16string answer = question.GetAnswer();
    std::u16string expected;
    if (graded) question.GetCorrectAnswerText(expected);
    bool first = true;
    for (const auto& choice : question.Choices()) {
      if (choice->pairing_role != 1) continue;
      NextEntry(question, first);
      // Only multiple-choice entries carry a type element.
      if (question.type == kQuestionMultipleChoice) Type(question.type);
      if (graded) Put(u"\t\t<correctanswer>" + Escaped(expected) + u"</correctanswer>\n");
      const std::u16string value = choice->Value();
      std::u16string shown;
      if (answer.empty()) {
        // An empty answer gives the NotAnswered label alone; a non-empty answer that does not
        // select this choice gives the label, ", " and the choice's value.
        shown = Escaped(Label(kLabelNotAnswered));
      } else if (IsChoiceSelected(answer, value)) {
        shown = Escaped(value);
      } else {
        shown = Escaped(Label(kLabelNotAnswered)) + u", " + Escaped(value);
      }
      Put(u"\t\t<answer>" + shown + u"</answer>\n");
    }
  }

  std::u16string Pair(const CObjQuestion& question, std::size_t i) const {
    const std::int32_t partner = question.ChoiceNumber(question.Choices()[i]->partner);
    // Only the NotAnswered label is escaped; PairText output is written as it is.
    return partner > 0 ? PairText(std::int64_t(i + 1), partner) : Escaped(Label(kLabelNotAnswered));
  }

  void Pairs(const CObjQuestion& question, bool graded) {
    Type(question.type);
    const auto& choices = question.Choices();
    if (graded) {
      std::u16string expected;
      // The expected pairs cover every choice here, while the answer below lists only the leading
      // ones.
      for (std::size_t i = 0; i < choices.size(); ++i) {
        if (i > 0) expected += u',';
        expected += PairText(std::int64_t(i + 1), std::int64_t(i + 1));
      }
      Put(u"\t\t<correctanswer>" + expected + u"</correctanswer>\n");
    }
    std::u16string list;
    bool any = false;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (choices[i]->pairing_role != 1) continue;
      if (!list.empty()) list += u',';
      list += Pair(question, i);
      any = any || question.ChoiceNumber(choices[i]->partner) > 0;
    }
    Put(u"\t\t<answer>" + (any ? list : Escaped(Label(kLabelNotAnswered))) + u"</answer>\n");
  }

  void PairEntries(const CObjQuestion& question, bool graded) {
    bool first = true;
    // Each leading choice becomes its own question element, with its type, its expected self-pair
    // when graded, and the learner's pair.
    for (std::size_t i = 0; i < question.Choices().size(); ++i) {
      if (question.Choices()[i]->pairing_role != 1) continue;
      NextEntry(question, first);
      Type(question.type);
      if (graded) {
        Put(u"\t\t<correctanswer>" + PairText(std::int64_t(i + 1), std::int64_t(i + 1)) + u"</correctanswer>\n");
      }
      Put(u"\t\t<answer>" + Pair(question, i) + u"</answer>\n");
    }
  }

  const CTest& test_;
  std::u16string& out_;
  std::int32_t number_ = 1;
  const CPlate* section_ = nullptr;
  Points section_points_;
};

// The label in small letters, as an element name.
std::u16string Lowered(std::u16string text) {
  for (char16_t& c : text) {
    // ASCII capitals and the Latin-1 capitals 0xC0 to 0xDE, minus the multiplication sign 0xD7,
    // move to their lower-case forms, 0x20 higher.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = char16_t(c + 0x20);
  }
  return text;
}

bool IsNameLetter(char16_t c) {
  // Name letters are the ASCII letters, "_" and the Latin-1 letters 0xC0 to 0xFF, without the
  // multiplication and division signs.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' ||
         (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7);
}

// The outcome label, lower-cased, as an element name. A label reworded by the title may hold
// what a name cannot (blanks, punctuation, characters the 8-bit offline file would write as
// references): each such character becomes "_", and a label that would start with a digit,
// "-", "." or a middle dot keeps it and gets "_" before it, so the document stays well-formed;
// a label without a letter or digit gives `fallback`. A label that is already a name is
// written as it stands.
std::u16string OutcomeElementName(const std::u16string& label, std::u16string_view fallback) {
  // For example, "Test Passed!" becomes "test_passed_", "3 tries" becomes "_3_tries", and "!!!"
  // gives the fallback.
  std::u16string name = Lowered(label);
  bool meaningful = false;
  for (char16_t& c : name) {
    // "_" counts as a name character but does not make a label meaningful.
    const bool letter_or_digit = IsNameLetter(c) && c != u'_';
    const bool digit = c >= u'0' && c <= u'9';
    meaningful = meaningful || letter_or_digit || digit;
    if (!IsNameLetter(c) && !digit && c != u'-' && c != u'.' && c != 0xB7) c = u'_';
  }
  if (!meaningful) return std::u16string(fallback);
  if (!IsNameLetter(name.front())) name.insert(name.begin(), u'_');
  return name;
}

}  // namespace

void CTest::WriteXmlResults(std::u16string& out, std::int32_t elapsed_seconds, CTitleData* title) const {
  XmlResults xml(*this, out);
  // The root element and the name element differ between surveys and tests.
  const std::u16string root = IsSurvey() ? u"marivelsurvey" : u"mariveltest";
  const std::u16string name_element = IsSurvey() ? u"surveyname" : u"testname";
  xml.Put(u"<" + root + u">\n");
  xml.Put(u"\t<" + name_element + u">" + Escaped(GetName()) + u"</" + name_element + u">\n");
  // The student name is written only when the test asks for it and a name was given.
  if (ask_name && !GetStudentName().empty()) {
    xml.Put(u"\t<studentname>" + Escaped(GetStudentName()) + u"</studentname>\n");
  }
  Points total;
  bool unscorable = false;
  // Totals are added up even with summary_only, which skips only the per-question and per-section
  // output.
  for (CObjQuestion* question : questions_) {
    if (question->type == kQuestionInstructions) continue;
    // A free-text question that carries points makes the total unscorable: the passing grade,
    // score and outcome are then left out, while the per-type sums are still written.
    if (question->Form() == AnswerForm::kFreeText && question->GetPoints() > 0) {
      unscorable = true;
    }
    const Points points = QuestionPoints(*question);
    total.Add(points);
    if (summary_only) continue;
    xml.EnterSection(*question);
    xml.AddPoints(points);
    xml.Question(*question);
  }
  if (!summary_only) xml.CloseSection();
  if (IsGraded()) {
    if (!unscorable) {
      xml.Put(FormatText(u"\t<passinggrade>%d</passinggrade>\n", {passing_grade}));
      const std::int64_t possible = total.true_false_possible + total.other_possible;
      const std::int64_t earned = total.true_false_earned + total.other_earned;
      // A test with no possible points scores 100. Otherwise the score is rounded to the nearest
      // percent: 7 of 9 is 77.78, plus 0.5 gives 78.
      const std::int32_t score = possible == 0 ? 100 : std::int32_t(double(earned) / double(possible) * 100 + 0.5);
      xml.Put(FormatText(u"\t<score>%d</score>\n", {score}));
      const bool passed = score >= passing_grade;
      const std::u16string label = xml.Label(passed ? kLabelTestPassed : kLabelTestFailed);
      // The outcome is an empty element named after the localized passed/failed label.
      xml.Put(u"\t<" + OutcomeElementName(label, passed ? u"passed" : u"failed") + u" />\n");
    }
    if (!summary_only) xml.Scores(total, u"\t");
  }
  if (!summary_only && time_limit != 0) {
    const std::int64_t limit = std::int64_t(time_limit) * 60;
    // time_limit is in minutes, and an elapsed time that is negative or past the limit is reported
    // as the limit.
    const std::int64_t elapsed = elapsed_seconds < 0 || elapsed_seconds > limit ? limit : elapsed_seconds;
    xml.Put(u"\t<allowedtime>" + ClockText(limit) + u"</allowedtime>\n");
    xml.Put(u"\t<elapsedtesttime>" + ClockText(elapsed) + u"</elapsedtesttime>\n");
  }
  xml.Put(u"</" + root + u">\n");
  // The variables follow the closed root as a second top-level element, written by
  // DumpVariablesXml straight into `out`.
  if (title && (test_flags & kTestAppendVariables)) {
    xml.Put(u"<marivelvariables>\n");
    title->DumpVariablesXml(out, true);
    xml.Put(u"</marivelvariables>\n");
  }
}
