// The interaction records of the learner-data file: how each question type reports its
// correct and given responses, with choices lettered A, B, C ... in choice order.
#include <ctime>

#include "assessment/LearnerDataFile.h"
#include "assessment/ObjQuestion.h"
#include "model/AssignableUnit.h"
#include "model/CodePage.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/Variable.h"

namespace {

// Passed as the length limit for the correct and given response elements.
constexpr std::size_t kResponseLimit = 255;

// Choice numbers are 1-based: 1 gives 'A', 2 gives 'B'.
char16_t Letter(std::int64_t number) { return static_cast<char16_t>(u'A' + number - 1); }

// Walks from the node itself up through its parents, so the first assignable unit found is the
// nearest one.
const CAssignableUnit* EnclosingUnit(const CBaseObject* node) {
  for (; node; node = node->GetParent()) {
    if (const auto* unit = dynamic_cast<const CAssignableUnit*>(node)) return unit;
  }
  return nullptr;
}

// Wraps both strings in commas, so "1,12" holds "12" but not "2" as a whole item; an item with
// spaces around it does not match.
bool IsSelected(std::u16string_view answer, std::u16string_view value) {
  return (u"," + std::u16string(answer) + u",").find(u"," + std::u16string(value) + u",") != std::u16string::npos;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) { return EqualsIgnoringCase(a, b); }

// The partner's number of choice `number` in a matching answer ("1-2,2-1"), or 0.
std::int64_t PartnerNumber(std::u16string_view answer, std::int64_t number) {
  // The leading comma lets the first pair match. In "1-2,2-1", number 2 finds ",2-" and gives 1.
  // No digits, or a partner above 1000000, gives 0.
  const std::u16string haystack = u"," + std::u16string(answer);
  const std::u16string needle = FormatText(u",%lld-", {static_cast<long long>(number)});
  const std::size_t at = haystack.find(needle);
  if (at == std::u16string::npos) return 0;
  std::int64_t partner = 0;
  for (std::size_t i = at + needle.size(); i < haystack.size() && haystack[i] >= u'0' && haystack[i] <= u'9'; ++i) {
    partner = partner * 10 + (haystack[i] - u'0');
    if (partner > 1000000) return 0;
  }
  return partner;
}

// The number and its partner's letter, e.g. (2, 3) gives "2.C".
std::u16string Pair(std::int64_t number, std::int64_t partner) {
  return FormatText(u"%d.%c", {static_cast<long long>(number), static_cast<unsigned>(Letter(partner))});
}

std::u16string Braced(const std::u16string& text) { return u"{" + text + u"}"; }

struct Responses {
  std::u16string type;
  std::u16string correct;
  std::u16string given;
};

// `choice` is the 1-based number of a per-choice record, 0 for the whole question.
Responses ResponsesOf(const CObjQuestion& question, std::int64_t choice) {
  const std::u16string answer = question.GetAnswer();
  const auto& choices = question.Choices();
  const bool several = (question.flags & kQuestionSeveralAnswers) != 0;
  Responses r;
  switch (question.Form()) {
    // The correct response is 1 when the first choice is marked correct. The given response is 1
    // or 0 only when the answer matches the string table's true or false text, ignoring case, and
    // is empty otherwise.
    case AnswerForm::kTrueFalse:
      r.type = u"true-false";
      r.correct = !choices.empty() && (choices[0]->flags & kChoiceCorrect) ? u"1" : u"0";
      if (EqualsNoCase(answer, LoadStringResource(CObjQuestion::kTrueString))) {
        r.given = u"1";
      } else if (EqualsNoCase(answer, LoadStringResource(CObjQuestion::kFalseString))) {
        r.given = u"0";
      }
      break;
    // Correct and selected choices are listed by letter in choice order, e.g. "A,C". When several
    // answers are allowed both lists are braced, but an unanswered question keeps an empty given
    // response rather than "{}".
    case AnswerForm::kMarkedChoices:
      r.type = u"choice";
      for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i]->flags & kChoiceCorrect) {
          if (!r.correct.empty()) r.correct += u',';
          r.correct += Letter(std::int64_t(i) + 1);
        }
        if (IsSelected(answer, choices[i]->Value())) {
          if (!r.given.empty()) r.given += u',';
          r.given += Letter(std::int64_t(i) + 1);
        }
      }
      if (several) r.correct = Braced(r.correct);
      if (several && !answer.empty()) r.given = Braced(r.given);
      break;
    case AnswerForm::kFreeText:
      r.type = u"fill-in";
      r.correct = u"n/a";
      r.given = answer;
      break;
    // Only the first accepted answer is reported as correct; with none, the correct response stays
    // empty.
    case AnswerForm::kBlank:
      r.type = u"fill-in";
      if (!question.accepted_answers.empty()) r.correct = question.accepted_answers.front();
      r.given = answer;
      break;
    case AnswerForm::kPairs: {
      r.type = u"matching";
      auto given_pair = [&answer](std::int64_t number) {
        const std::int64_t partner = PartnerNumber(answer, number);
        return partner > 0 ? Pair(number, partner) : std::u16string();
      };
      // A per-choice record pairs choice n with itself as the correct match, e.g. 3 gives "3.C",
      // and reports only that choice's given pair.
      if (choice > 0) {
        r.correct = Pair(choice, choice);
        r.given = given_pair(choice);
        break;
      }
      // The whole-question record lists every choice's pair, and an unpaired choice leaves an
      // empty item, e.g. a given response of "{1.A,,3.C}".
      for (std::size_t i = 1; i <= choices.size(); ++i) {
        if (i > 1) {
          r.correct += u',';
          r.given += u',';
        }
        r.correct += Pair(std::int64_t(i), std::int64_t(i));
        r.given += given_pair(std::int64_t(i));
      }
      r.correct = Braced(r.correct);
      r.given = Braced(r.given);
      break;
    }
    default: break;
  }
  // An ungraded question reports "n/a" as its correct response whatever its form.
  if (!question.IsGraded()) r.correct = u"n/a";
  return r;
}

// The name and id, plus "-n" for a per-choice record, with spaces and quotes turned into
// underscores; for example "Quiz 1_17-2" becomes "Quiz_1_17-2".
std::u16string InteractionId(const CObjQuestion& question, std::int64_t choice) {
  std::u16string id = choice > 0 ? FormatText(u"%s_%ld-%d", {question.GetName(), static_cast<long>(question.GetId()),
                                                             static_cast<long long>(choice)})
                                 : FormatText(u"%s_%ld", {question.GetName(), static_cast<long>(question.GetId())});
  for (char16_t& ch : id) {
    if (ch == u' ' || ch == u'\'' || ch == u'"') ch = u'_';
  }
  return id;
}

// Formats the seconds as local time; a time the C library cannot convert gives an empty stamp.
std::u16string LocalStamp(std::int64_t seconds, const char* format) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!::localtime_r(&time, &local)) return {};
  char text[32] = {};
  std::strftime(text, sizeof text, format, &local);
  return Utf8ToWide(text);
}

void WriteRecord(std::u16string& file, const CObjQuestion& question, const InteractionContext& context,
                 const CAssignableUnit& unit, std::int64_t choice) {
  const Responses responses = ResponsesOf(question, choice);
  // Resetting a question stamps it too: only time spent on it makes the stamp an answer's.
  const bool answered = question.interaction_time != 0 && question.last_interaction != 0;
  // An unanswered question is stamped with the time its record is written.
  const std::int64_t stamp = answered ? question.last_interaction : context.now;
  // Free-text and ungraded questions are reported as neither right nor wrong.
  const bool neutral = question.Form() == AnswerForm::kFreeText || !question.IsGraded();
  // A per-choice record checks its 0-based choice index, and the whole question checks -1. Only a
  // result of 1 counts as correct.
  const std::int32_t correct = question.IsAnswerCorrect(choice > 0 ? std::int32_t(choice - 1) : -1);

  file += u"<interaction>\n";
  WriteXmlValue(file, context.course_id, u"course_id");
  WriteXmlValue(file, context.student_id, u"student_id");
  WriteXmlValue(file, unit.lesson_id, u"lesson_id");
  WriteXmlValue(file, LocalStamp(stamp, "%Y/%m/%d"), u"date");
  WriteXmlValue(file, LocalStamp(stamp, "%H:%M:%S"), u"time");
  WriteXmlValue(file, InteractionId(question, choice), u"interaction_id");
  WriteXmlValue(file, u"", u"objective_id");
  WriteXmlValue(file, responses.type, u"type_of_interaction");
  WriteXmlValue(file, responses.correct, u"correct_response", kResponseLimit);
  WriteXmlValue(file, responses.given, u"student_response", kResponseLimit);
  WriteXmlValue(file, neutral ? u"neutral" : correct == 1 ? u"correct" : u"wrong", u"result");
  WriteXmlValue(file, u"", u"weighting");
  WriteXmlValue(file, FormatElapsedTime(question.interaction_time), u"latency");
  WriteXmlValue(file, question.question_text, u"text");
  file += u"</interaction>\n";
}

}  // namespace

void WriteInteractionRecords(std::u16string& file, const CObjQuestion& question, const InteractionContext& context) {
  const CAssignableUnit* unit = EnclosingUnit(&question);
  // Nothing is written outside an assignable unit, or while the unit's elapsed time is zero.
  if (!unit || unit->elapsed_time == 0) return;
  // Only matching questions set for per-choice reporting get one record per choice, and only for
  // choices whose pairing role is 1. Every other question gets a single record.
  const bool per_choice = question.Form() == AnswerForm::kPairs && (question.flags & kQuestionPerChoice);
  if (!per_choice) return WriteRecord(file, question, context, *unit, 0);
  const auto& choices = question.Choices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (choices[i]->pairing_role == 1) WriteRecord(file, question, context, *unit, std::int64_t(i) + 1);
  }
}
