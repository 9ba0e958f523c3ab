/*
 * Turns a results XML document into name/value form fields and then into URL-encoded form text.
 * XmlToFieldList reads the document line by line with a small state machine. Its states are
 * outside, inside a test or survey, inside one question, inside a section, and inside the
 * variables block. Each state looks only for its own tags and emits fields through a helper that
 * undoes XML escapes. XmlToFormFields then URL-encodes each name and value and joins the pairs
 * with "&". Tags are looked up within a single line, so a tag and its value must share a line to
 * be picked up.
 */
#include "assessment/FormFields.h"

#include <new>

#include "model/TextFormat.h"
#include "model/Utilities.h"

namespace {

// ASCII letters and digits count as word characters, and so do the Latin-1 letters. The
// multiplication and division signs (0xD7, 0xF7) fall inside 0xC0–0xFF but are excluded, so
// FormUrlEncode percent-encodes them.
bool IsLetterOrDigit(char16_t ch) {
  if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')) return true;
  // The letters of Latin-1.
  return ch == 0xAA || ch == 0xB5 || ch == 0xBA || (ch >= 0xC0 && ch <= 0xFF && ch != 0xD7 && ch != 0xF7);
}

bool Has(std::u16string_view line, std::u16string_view tag) { return line.find(tag) != std::u16string_view::npos; }

// Skips leading blanks or tabs, reads an optional sign, then reads decimal digits up to the first
// other character; text with no digits gives 0. Digits stop being added once the value reaches
// 10^11, which keeps the long long in range, and the result is clamped to ±0x7FFFFFFF. For example
// "  -42abc" gives -42 and "99999999999" gives 2147483647.
int ParseLeadingInt(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000000LL; ++i) {
    value = value * 10 + (text[i] - u'0');
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
  if (value < -0x7FFFFFFF) return -0x7FFFFFFF;
  return static_cast<int>(value);
}

// The fields of the test state: the tag and the field name.
struct TagField {
  std::u16string_view tag;
  std::u16string_view name;
};
// The tags are tried in this order on each line of the test state, and the first one found wins,
// so a line yields at most one field.
constexpr TagField kTestFields[] = {
    {u"<studentname>", u"name"},
    {u"<email>", u"email"},
    {u"<testname>", u"TestName"},
    {u"<surveyname>", u"SurveyName"},
    {u"<score>", u"Score"},
    {u"<passinggrade>", u"PassingGrade"},
    {u"<truefalsescore>", u"TrueFalse"},
    {u"<multiplechoicescore>", u"MultipleChoice"},
    {u"<allowedtime>", u"AllowedTime"},
    {u"<elapsedtesttime>", u"ElapsedTestTime"},
};
// Per question, the field name takes the question's number.
constexpr TagField kQuestionFields[] = {
    {u"<questiontext>", u"Question%d"},
    {u"<questiontype>", u"QuestionType%d"},
    {u"<id>", u"QuestionID%d"},
    {u"<sectionref>", u"Section%d"},
};

// The part of the document the current line belongs to. Nesting runs Outside → Test → Question or
// Section, or Outside → Variables, and each closing tag goes back one level.
enum class State { Outside, Test, Question, Section, Variables };

}  // namespace

// Uses the first occurrence of `tag`, and the value runs up to the first "</" after it, so
// "<score>80</score>" gives "80". An empty element still succeeds, with an empty string.
bool GetTagValue(std::u16string_view line, std::u16string_view tag, std::u16string& out) {
  const std::size_t at = line.find(tag);
  if (at == std::u16string_view::npos) return false;
  const std::size_t start = at + tag.size();
  const std::size_t end = line.find(u"</", start);
  if (end == std::u16string_view::npos) return false;
  out.assign(line.substr(start, end - start));
  return true;
}

void XmlUnescape(std::u16string_view text, std::u16string& out) {
  static constexpr struct {
    std::u16string_view entity;
    char16_t ch;
  } kEntities[] = {{u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}};
  // `out` is cleared first, so one string can be reused across calls.
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != u'&') {
      out.push_back(text[i++]);
      continue;
    }
    const std::u16string_view rest = text.substr(i);
    bool replaced = false;
    for (const auto& [entity, ch] : kEntities) {
      if (rest.starts_with(entity)) {
        out.push_back(ch);
        i += entity.size();
        replaced = true;
        break;
      }
    }
    // A numeric reference needs exactly four hex digits with its ";" right after them, as in
    // "&#x00E9;". The digits build a 16-bit value, so only basic-plane characters come out.
    if (!replaced && rest.size() >= 8 && rest.starts_with(u"&#x") && rest[7] == u';') {
      char16_t value = 0;
      bool hex = true;
      for (std::size_t k = 3; k < 7 && hex; ++k) {
        const char16_t c = rest[k];
        int digit = -1;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        hex = digit >= 0;
        value = static_cast<char16_t>(value * 16 + digit);
      }
      if (hex) {
        out.push_back(value);
        i += 8;
        replaced = true;
      }
    }
    // An "&" that starts no known entity is copied as it is, and scanning resumes at the next
    // character.
    if (!replaced) out.push_back(text[i++]);
  }
}

void FormUrlEncode(std::u16string_view text, std::u16string& out) {
  out.clear();
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i];
    if (IsLetterOrDigit(ch) || ch == u'_') {
      out.push_back(ch);
    } else if (ch == u' ') {
      out.push_back(u'+');
    } else if (ch == u'%' && text.substr(i).starts_with(u"%0A")) {
      out.push_back(ch);
    } else {
      // Any other character becomes "%" plus at least two uppercase hex digits of its code, e.g.
      // "&" becomes "%26"; codes above 255 give more than two digits.
      out += FormatText(u"%%%.02X", {static_cast<unsigned>(ch)});
    }
  }
}

std::vector<FormField> XmlToFieldList(std::u16string_view xml) {
  std::vector<FormField> fields;
  State state = State::Outside;
  bool test_seen = false;
  int questions = 0;
  int section_id = 0;
  std::u16string correct;
  std::u16string answers;
  bool have_correct = false;
  bool have_answer = false;
  FormField variable;
  std::u16string value;

  // `add` unescapes only the value; names are stored as given.
  auto add = [&fields](std::u16string name, std::u16string raw) {
    std::u16string unescaped;
    XmlUnescape(raw, unescaped);
    fields.push_back({std::move(name), std::move(unescaped)});
  };
  // Joins repeated answer or correct-answer lines of one question with line feeds. The `have` flag
  // tells the first item from later ones even when the first item is empty.
  auto collect = [](std::u16string& into, bool& have, const std::u16string& item) {
    if (have) into += u'\n';
    into += item;
    have = true;
  };

  std::size_t start = 0;
  // Splits at CR or LF one character at a time, so a CRLF pair yields an empty line that is
  // skipped. The `<=` lets the text after the last break be read, and a trailing break leaves
  // `start` past the end, which ends the loop.
  while (start <= xml.size()) {
    std::size_t end = xml.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = xml.size();
    const std::u16string_view line = xml.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;

    switch (state) {
      case State::Outside:
        // Either root tag enters the test state. `test_seen` makes NumQuestions be appended at the
        // end even when no question follows.
        if (Has(line, u"<mariveltest>") || Has(line, u"<marivelsurvey>")) {
          state = State::Test;
          test_seen = true;
        } else if (Has(line, u"<marivelvariables>")) {
          state = State::Variables;
        }
        break;
      case State::Test:
        // Questions are numbered from 1, and each one starts with empty answer collections.
        if (Has(line, u"<question>")) {
          state = State::Question;
          ++questions;
          correct.clear();
          answers.clear();
          have_correct = have_answer = false;
        } else if (Has(line, u"<section>")) {
          state = State::Section;
          section_id = 0;
        } else if (Has(line, u"</mariveltest>") || Has(line, u"</marivelsurvey>")) {
          state = State::Outside;
        } else {
          for (const TagField& field : kTestFields) {
            if (GetTagValue(line, field.tag, value)) {
              add(std::u16string(field.name), value);
              break;
            }
          }
        }
        break;
      case State::Question:
        if (GetTagValue(line, u"<correctanswer>", value)) {
          collect(correct, have_correct, value);
        } else if (GetTagValue(line, u"<answer>", value)) {
          collect(answers, have_answer, value);
        } else if (Has(line, u"</question>")) {
          // CorrectAnswer%d is written only when some line held a correct answer. Answer%d is
          // written for every closed question, empty if no answer line came.
          if (have_correct) add(FormatText(u"CorrectAnswer%d", {questions}), correct);
          add(FormatText(u"Answer%d", {questions}), answers);
          state = State::Test;
        } else {
          for (const TagField& field : kQuestionFields) {
            if (GetTagValue(line, field.tag, value)) {
              add(FormatText(field.name, {questions}), value);
              break;
            }
          }
        }
        break;
      case State::Section:
        // A section's scores are named by the id parsed from its <id> line. Scores that come
        // before that line use the 0 set when the section opened.
        if (GetTagValue(line, u"<id>", value)) {
          section_id = ParseLeadingInt(value);
        } else if (GetTagValue(line, u"<truefalsescore>", value)) {
          add(FormatText(u"TrueFalseSection%d", {section_id}), value);
        } else if (GetTagValue(line, u"<multiplechoicescore>", value)) {
          add(FormatText(u"MultipleChoiceSection%d", {section_id}), value);
        } else if (Has(line, u"</section>")) {
          state = State::Test;
        }
        break;
      // A variable is emitted at its closing tag with the last name and value seen since its
      // opening tag; a part that never appeared stays empty.
      case State::Variables:
        if (Has(line, u"<variable>")) {
          variable = {};
        } else if (GetTagValue(line, u"<variablename>", value)) {
          variable.name = value;
        } else if (GetTagValue(line, u"<variablevalue>", value)) {
          variable.value = value;
        } else if (Has(line, u"</variable>")) {
          add(variable.name, variable.value);
        } else if (Has(line, u"</marivelvariables>")) {
          state = State::Outside;
        }
        break;
    }
  }
  // The question count is added last, as "NumQuestions", only when a test or survey root was seen.
  if (test_seen) fields.push_back({u"NumQuestions", FormatText(u"%d", {questions})});
  return fields;
}

bool XmlToFormFields(std::u16string_view xml, std::u16string& out) {
  try {
    out.clear();
    std::u16string encoded;
    bool first = true;
    for (const FormField& field : XmlToFieldList(xml)) {
      if (!first) out += u'&';
      first = false;
      FormUrlEncode(EscapeNonAscii(field.name, true), encoded);
      out += encoded;
      out += u'=';
      FormUrlEncode(EscapeNonAscii(field.value, true), encoded);
      out += encoded;
    }
    return true;
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
}
