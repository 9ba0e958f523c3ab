// Records of tests, test sections, results pages and their rows, and questions.
#include "tests/support/TitleWriter.h"

namespace titlewriter {

namespace {

// A group part: part length, base part, transition (packed before version 8).
Record GroupPart(const TitleWriter& writer, const BaseFields& base, const TransitionFields& transition) {
  // From version 8 the group body carries the transition. Below 8, the base is wrapped as a part
  // and a default-constructed packed transition follows it, so the transition argument is not
  // written at all.
  if (writer.Version() >= 8) return writer.GroupBody(base, transition);
  Record part = writer.NewRecord();
  base.WriteTo(part);
  Record body = writer.NewRecord();
  body.Part(part);
  PackedTransitionFields{}.WriteTo(body);
  return body;
}

// Writes the element count as an unsigned word, then hands each element to `write`, which appends
// to the record itself. An empty vector gives only a zero count.
template <typename Value, typename Write>
void CountedList(Record& record, const std::vector<Value>& values, Write write) {
  record.UInt(std::uint32_t(values.size()));
  for (const Value& value : values) write(value);
}

}  // namespace

// The four tags that have records of their own go to their builders with only the plate filled in
// and every other field at its default. Any other tag is written as a plain object holding just
// the plate body.
TitleWriter& TitleWriter::Plate(std::string_view tag, const PlateFields& plate) {
  if (tag == "TEST") return Test({.plate = plate});
  if (tag == "TSEC") return TestSection({.plate = plate});
  if (tag == "TRST") return ResultsPage({.plate = plate});
  if (tag == "QUST") return OldQuestion({.plate = plate});
  return Object(tag, PlateBody(plate));
}

Record TitleWriter::TestBody(const TestFields& test) const {
  Record body = NewRecord();
  body.Part(PlateBody(test.plate)).String(test.address);
  body.Int(test.method).Int(test.graded).Int(test.feedback).Int(test.results_display);
  // The pass and fail action items sit between the four settings words and the mail word. The
  // order of these calls is the record layout and must not change.
  body.Append(ActionItemBody(test.pass)).Append(ActionItemBody(test.fail));
  body.Int(test.xml_by_mail).Int(test.reserved).Int(test.summary_only).Int(test.answer_all);
  body.Int(test.time_limit).Int(test.pages_to_draw).Int(test.passing).Int(test.ask_name).UInt(test.flags);
  body.Int(test.result_variable).String(test.subject);
  return body;
}

Record TitleWriter::TestSectionBody(const TestSectionFields& section) const {
  Record body = NewRecord();
  body.Part(PlateBody(section.plate)).Int(section.pages_to_draw).Int(section.second);
  return body;
}

Record TitleWriter::ResultsPageBody(const ResultsPageFields& results) const {
  Record body = NewRecord();
  body.Part(PlateBody(results.plate)).UInt(results.display);
  // The object ids follow the display word with no count written before them, unlike the lists
  // that CountedList writes.
  for (std::int32_t id : results.objects) body.Int(id);
  return body;
}

Record TitleWriter::ResultsRowBody(const ResultsRowFields& row) const {
  Record body = NewRecord();
  // Only the group part depends on the version, through GroupPart; the nine words after it are
  // written the same way for every version.
  body.Part(GroupPart(*this, row.base, row.transition));
  body.Int(row.word).Int(row.question).Int(row.choice).Int(row.further1).Int(row.further2).Int(row.answer);
  body.Int(row.further3).Int(row.further4).Int(row.number);
  return body;
}

Record TitleWriter::QuestionChoiceBody(const QuestionChoiceFields& choice) const {
  Record fields = NewRecord();
  fields.UInt(choice.flags).String(choice.feedback).Int(choice.item_text).Int(choice.item).Int(choice.control);
  fields.Pair(choice.drop_x, choice.drop_y).Int(choice.right_text).Int(choice.right).String(choice.value);
  fields.Int(choice.feedback_page).Int(choice.role).Int(choice.stored1).Int(choice.stored2);
  fields.String(choice.stored_value);
  Record body = NewRecord();
  // The size word counts itself, so 60 bytes of fields give a prefix of 64.
  body.UInt(std::uint32_t(fields.Size() + 4)).Append(fields);
  return body;
}

Record TitleWriter::QuestionBody(const QuestionFields& question) const {
  Record body = NewRecord();
  // Unlike GroupPart, the branch below version 8 writes only the base part here, with no packed
  // transition after it.
  if (version_ >= 8) {
    body.Part(GroupBody(question.base, question.transition));
  } else {
    Record base = NewRecord();
    question.base.WriteTo(base);
    body.Part(base);
  }
  body.Int(question.type).UInt(question.flags).Int(question.text).Int(question.drop_area).Int(question.stored);
  body.Int(question.variable).String(question.correct_feedback).String(question.incorrect_feedback);
  // Each choice is appended as its own length-prefixed body, after the choice count.
  CountedList(body, question.choices, [&](const QuestionChoiceFields& c) { body.Append(QuestionChoiceBody(c)); });
  body.StringList(question.answers);
  body.Int(question.entry).Int(question.weight).Int(question.correct_page).Int(question.incorrect_page);
  body.Int(question.list);
  return body;
}

Record TitleWriter::OldQuestionBody(const OldQuestionFields& question) const {
  Record body = NewRecord();
  body.Part(PlateBody(question.plate)).Int(question.first).Append(ActionItemBody(question.item));
  body.Int(question.type).String(question.text).Int(question.word).Int(question.variable);
  body.Int(question.word2).Int(question.items).Int(question.word3).Int(question.word4);
  // Both lambdas append to `body` by reference, so a single CountedList call shape serves every
  // integer list and every string list below.
  const auto ints = [&](std::int32_t value) { body.Int(value); };
  const auto texts = [&](const std::u16string& text) { body.String(text); };
  CountedList(body, question.values1, ints);
  CountedList(body, question.strings1, texts);
  CountedList(body, question.correct, ints);
  CountedList(body, question.answer_texts, texts);
  CountedList(body, question.resources1, ints);
  CountedList(body, question.values2, ints);
  // Each point is written as one pair, after the count of points.
  CountedList(body, question.points,
              [&](const std::pair<std::int32_t, std::int32_t>& p) { body.Pair(p.first, p.second); });
  CountedList(body, question.strings2, texts);
  CountedList(body, question.resources2, ints);
  CountedList(body, question.values3, ints);
  body.Int(question.last);
  return body;
}

}  // namespace titlewriter
