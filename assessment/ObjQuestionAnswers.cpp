// How the learner's answer of each question type is written, read and compared.
#include <algorithm>

#include "assessment/ObjQuestion.h"
#include "model/CWObject.h"
#include "model/Saturate.h"
#include "model/StringResource.h"

namespace {

char16_t FoldCase(char16_t c) {
  // Lowers only A to Z and 0xC0 to 0xDE, leaving 0xD7 alone, by adding 0x20: 'A' gives 'a', 0xC9
  // gives 0xE9. All other characters are unchanged.
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 0x20);
  return c;
}

std::u16string Decimal(std::int64_t number) {
  std::u16string text;
  for (char c : std::to_string(number)) text += char16_t(c);
  return text;
}

// The number at the start of the text, as the C library reads it: digits after an optional
// sign; 0 when there are none.
std::int64_t LeadingNumber(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  std::int64_t value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9' && value < 1000000000; ++at) {
    value = value * 10 + (text[at] - u'0');
  }
  return negative ? -value : value;
}

// Always yields at least one part, empty ones included: "a,,b" gives "a", "", "b", and "" gives
// one empty part. The parts are views, so the text must outlive them.
std::vector<std::u16string_view> SplitAtCommas(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(u',', start);
    parts.push_back(text.substr(start, comma == std::u16string_view::npos ? std::u16string_view::npos : comma - start));
    if (comma == std::u16string_view::npos) break;
    start = comma + 1;
  }
  return parts;
}

std::u16string TrueText() { return LoadStringResource(CObjQuestion::kTrueString); }
std::u16string FalseText() { return LoadStringResource(CObjQuestion::kFalseString); }

}  // namespace

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

std::int32_t CObjQuestion::GetPoints() const {
  if (!IsGraded()) return 0;
  if ((flags & kQuestionPerChoice) && CanScorePerChoice(Form())) {
    // Per-choice points are the weight times the scored choices, saturated to int32: weight 2 with
    // 5 choices and 1 unscored gives 8.
    return SaturateToInt32(std::int64_t(weight) * (std::int64_t(choices_.size()) - unscored_choices));
  }
  return weight;
}

std::int32_t CObjQuestion::CountCorrectChoices() const {
  return std::int32_t(std::count_if(choices_.begin(), choices_.end(),
                                    [](const auto& choice) { return (choice->flags & kChoiceCorrect) != 0; }));
}

CQuestionChoice* CObjQuestion::FindChoiceByObject(const CBaseObject* object) const {
  // Only matching-style questions have choice objects to find. A text object matches only when its
  // side has no object, and the first matching choice wins.
  if (!object || Form() != AnswerForm::kPairs) return nullptr;
  for (const auto& choice : choices_) {
    if (choice->item_object == object || choice->right_object == object) return choice.get();
    if (!choice->item_object && choice->item_text_object == object) return choice.get();
    if (!choice->right_object && choice->right_text_object == object) return choice.get();
  }
  return nullptr;
}

std::int32_t CObjQuestion::ChoiceNumber(const CQuestionChoice* choice) const {
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    if (choices_[i].get() == choice) return std::int32_t(i + 1);
  }
  return 0;
}

std::int32_t CObjQuestion::IsAnswerCorrect(std::int32_t choice) const {
  if (Form() == AnswerForm::kFreeText || !IsGraded()) return 0;
  const std::u16string answer = GetAnswer();
  const bool valid_choice = choice >= 0 && std::size_t(choice) < choices_.size();
  switch (Form()) {
    case AnswerForm::kTrueFalse:
      // Compared case-insensitively with the loaded True and False texts. Choice 0 marked correct
      // accepts True, and choice 1 marked correct accepts False.
      if (!choices_.empty() && (choices_[0]->flags & kChoiceCorrect) && EqualsIgnoringCase(answer, TrueText())) {
        return 1;
      }
      if (choices_.size() < 2 || !(choices_[1]->flags & kChoiceCorrect)) return 0;
      return EqualsIgnoringCase(answer, FalseText()) ? 1 : 0;
    case AnswerForm::kMarkedChoices: {
      // As a whole the answer must equal the correct choices' values joined by commas in choice
      // order, case-sensitive. With correct values "A" and "C", only "A,C" scores 1 and "C,A"
      // scores 0.
      if (choice == -1 || !(flags & kQuestionPerChoice)) {
        std::u16string joined;
        for (const auto& each : choices_) {
          if (!(each->flags & kChoiceCorrect)) continue;
          if (!joined.empty()) joined += u',';
          joined += each->Value();
        }
        return answer == joined ? 1 : 0;
      }
      if (!valid_choice) return 0;
      const CQuestionChoice& one = *choices_[std::size_t(choice)];
      // Commas are added around both sides so a value "1" is not found inside "10". A choice
      // scores 1 when its being selected matches its being correct, so a wrong choice left
      // unselected also scores.
      const bool selected = (u"," + answer + u",").find(u"," + one.Value() + u",") != std::u16string::npos;
      const bool correct = (one.flags & kChoiceCorrect) != 0;
      return selected == correct ? 1 : 0;
    }
    case AnswerForm::kBlank:
      // An empty accepted list never scores.
      return std::any_of(accepted_answers.begin(), accepted_answers.end(),
                         [&](const std::u16string& accepted) { return EqualsIgnoringCase(answer, accepted); })
                 ? 1
                 : 0;
    case AnswerForm::kPairs:
      if (choice != -1 && (flags & kQuestionPerChoice)) {
        if (!valid_choice) return 0;
        const CQuestionChoice& one = *choices_[std::size_t(choice)];
        // A pair is right when the choice's partner is itself; as a whole every choice with
        // pairing role 1 must be paired with itself.
        return one.partner == &one ? 1 : 0;
      }
      for (const auto& each : choices_) {
        if (each->pairing_role == 1 && each->partner != each.get()) return 0;
      }
      return 1;
    case AnswerForm::kNone: return type == kQuestionInstructions ? 1 : 0;
    default: return 0;
  }
}

void CObjQuestion::GetCorrectAnswerText(std::u16string& out) {
  out.clear();
  switch (Form()) {
    case AnswerForm::kTrueFalse:
      // When both choices are marked correct, the False text is given.
      if (choices_.size() > 1 && (choices_[1]->flags & kChoiceCorrect)) {
        out = FalseText();
      } else if (!choices_.empty() && (choices_[0]->flags & kChoiceCorrect)) {
        out = TrueText();
      }
      return;
    case AnswerForm::kMarkedChoices:
      for (const auto& choice : choices_) {
        if (!(choice->flags & kChoiceCorrect)) continue;
        // A choice with no value text whose item is not a CCWObject is reset first so Value() has
        // something to give; this is why the method is not const.
        if (choice->value_text.empty() && !dynamic_cast<const CCWObject*>(choice->item_object)) choice->Reset();
        if (!out.empty()) out += u',';
        out += choice->Value();
      }
      return;
    case AnswerForm::kBlank:
      for (std::size_t i = 0; i < accepted_answers.size(); ++i) {
        if (i > 0) out += u"~;~";
        out += accepted_answers[i];
      }
      // Accepted answers are joined by "~;~" and then lowered as a whole.
      for (char16_t& c : out) c = FoldCase(c);
      return;
    case AnswerForm::kPairs:
      for (std::size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i]->pairing_role != 1) continue;
        if (!out.empty()) out += u',';
        // Each role-1 choice is given as its 1-based number paired with itself: roles 1, 2, 1 give
        // "1-1,3-3".
        out += Decimal(std::int64_t(i + 1)) + u"-" + Decimal(std::int64_t(i + 1));
      }
      return;
    default: return;
  }
}

bool CObjQuestion::IsControlSelected(const CBaseObject& control) const {
  const std::u16string answer = GetAnswer();
  if (type == kQuestionTrueFalse) {
    if (!choices_.empty() && choices_[0]->control_object == &control && EqualsIgnoringCase(answer, TrueText())) {
      return true;
    }
    return choices_.size() > 1 && choices_[1]->control_object == &control && EqualsIgnoringCase(answer, FalseText());
  }
  for (const auto& choice : choices_) {
    if (choice->control_object != &control) continue;
    const bool from_text = !choice->value_text.empty();
    const std::u16string value = choice->Value();
    if (value.empty()) continue;
    // Only the first occurrence of the value is tested. It must start the answer or follow a
    // comma, and when the value comes from value_text it must also end the answer or be followed
    // by a comma. An empty value never selects.
    const std::size_t at = answer.find(value);
    if (at == std::u16string::npos) continue;
    if (at != 0 && answer[at - 1] != u',') continue;
    const std::size_t end = at + value.size();
    if (from_text && end != answer.size() && answer[end] != u',') continue;
    return true;
  }
  return false;
}

void CObjQuestion::GetControlValue(const CBaseObject& control, std::u16string& out) const {
  out.clear();
  if (type == kQuestionMultipleChoice) {
    out = GetAnswer();
  } else if (type == kQuestionOrdinal) {
    const std::int32_t rank = GetOrdinalRank(control);
    // Ordinal controls show their 1-based rank; a control without a rank shows nothing, as do
    // other question types.
    if (rank > 0) out = Decimal(rank);
  }
}

std::u16string CObjQuestion::ControlValue(const CBaseObject& control) const {
  std::u16string value;
  GetControlValue(control, value);
  return value;
}

std::int32_t CObjQuestion::GetOrdinalRank(const CBaseObject& control) const {
  const std::u16string answer = GetAnswer();
  if (answer.empty()) return -1;
  const std::vector<std::u16string_view> parts = SplitAtCommas(answer);
  for (std::size_t position = 0; position < parts.size(); ++position) {
    for (const auto& choice : choices_) {
      // Each part is checked against the first choice with that value only; the 1-based position
      // is returned when that choice is this control. With "B,A,C" the control of the choice
      // valued "A" gets 2, and an empty answer or a missing value gives -1.
      if (choice->Value() != parts[position]) continue;
      if (choice->control_object == &control) return std::int32_t(position + 1);
      break;
    }
  }
  return -1;
}

bool CObjQuestion::GetChoiceResultLabel(std::int32_t choice, std::u16string& out) const {
  out.clear();
  const bool per_choice = (flags & kQuestionPerChoice) && IsGraded();
  // Labels exist only for graded per-choice questions and an index in range: the choice's value
  // for marked choices, "n-n" for pairs.
  if (per_choice && choice >= 0 && std::size_t(choice) < choices_.size()) {
    if (Form() == AnswerForm::kMarkedChoices) {
      out = choices_[std::size_t(choice)]->Value();
    } else if (Form() == AnswerForm::kPairs) {
      out = Decimal(choice + 1) + u"-" + Decimal(choice + 1);
    }
  }
  return !out.empty();
}

void CObjQuestion::SetAnswerFromControl(const CBaseObject& control, const std::vector<const CBaseObject*>* selected) {
  if (type == kQuestionTrueFalse) {
    // The True text is stored only for choice 0's control; any other control stores the False
    // text.
    const bool first = !choices_.empty() && choices_[0]->control_object == &control;
    SetAnswer(first ? TrueText() : FalseText());
    return;
  }
  if (flags & kQuestionSeveralAnswers) {
    // Without a selection list nothing changes. The values are joined in the order of the selected
    // controls, not of the choices.
    if (!selected) return;
    std::u16string answer;
    for (const CBaseObject* each : *selected) {
      for (const auto& choice : choices_) {
        if (choice->control_object != each) continue;
        if (!answer.empty()) answer += u',';
        answer += choice->Value();
      }
    }
    SetAnswer(std::move(answer));
    return;
  }
  std::u16string answer;
  for (const auto& choice : choices_) {
    // The last choice with this control wins, and no match stores an empty answer.
    if (choice->control_object == &control) answer = choice->Value();
  }
  SetAnswer(std::move(answer));
}

// A radio button reports itself, check boxes the set that is checked: the control that
// decides a single answer is the last one reported.
void CObjQuestion::SetAnswerFromControls(const std::vector<const CBaseObject*>& chosen) {
  if (chosen.empty()) {
    // Nothing chosen clears the answer.
    SetAnswer({});
    return;
  }
  SetAnswerFromControl(*chosen.back(), &chosen);
}

void CObjQuestion::SetAnswerFromOrder(const std::vector<const CBaseObject*>& order) {
  std::vector<const CBaseObject*> ranked;
  for (const CBaseObject* element : order) {
    if (element) ranked.push_back(element);
  }
  // Null entries are dropped, and the current answer is passed as the list text, so a
  // multiple-choice question keeps its answer.
  SetAnswerFromList(GetAnswer(), ranked);
}

void CObjQuestion::SetAnswerFromList(const std::u16string& selected_text,
                                     const std::vector<const CBaseObject*>& selected) {
  if (type == kQuestionMultipleChoice) {
    SetAnswer(selected_text);
  } else if (type == kQuestionOrdinal) {
    std::u16string answer;
    // Each item gives the value of the first choice with that control, in list order; types other
    // than multiple choice and ordinal get an empty answer.
    for (const CBaseObject* item : selected) {
      for (const auto& choice : choices_) {
        if (choice->control_object != item) continue;
        if (!answer.empty()) answer += u',';
        answer += choice->Value();
        break;
      }
    }
    SetAnswer(std::move(answer));
  } else {
    SetAnswer({});
  }
}

void CObjQuestion::StoreMatchingAnswer() {
  std::u16string answer;
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    // Choices without a partner among this question's choices are left out; choice 1 paired with
    // choice 3 gives "1-3".
    const std::int32_t partner = ChoiceNumber(choices_[i]->partner);
    if (partner == 0) continue;
    if (!answer.empty()) answer += u',';
    answer += Decimal(std::int64_t(i + 1)) + u"-" + Decimal(partner);
  }
  SetAnswer(std::move(answer));
}

void CObjQuestion::ParseMatchingAnswer() {
  const std::u16string answer = GetAnswer();
  if (answer.empty()) return;
  const std::int64_t count = std::int64_t(choices_.size());
  for (std::u16string_view part : SplitAtCommas(answer)) {
    const std::size_t dash = part.find(u'-');
    // Parts without a dash, or whose numbers fall outside 1 to the choice count, are skipped.
    // Partners not named in the answer are left as they were, and each pair sets both the partner
    // and the reverse partner.
    if (part.empty() || dash == std::u16string_view::npos) continue;
    const std::int64_t i = LeadingNumber(part.substr(0, dash));
    const std::int64_t j = LeadingNumber(part.substr(dash + 1));
    if (i < 1 || i > count || j < 1 || j > count) continue;
    choices_[std::size_t(i - 1)]->partner = choices_[std::size_t(j - 1)].get();
    choices_[std::size_t(j - 1)]->reverse_partner = choices_[std::size_t(i - 1)].get();
  }
}
