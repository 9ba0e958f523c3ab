/*
 * Loads a question that older titles keep as a page of its own, reading its fields in the fixed
 * order of the stored record, and prepares its runtime state. The constructor's true/false texts
 * and correct flags stay in place when the record ends early. Load reads as far as the limit
 * allows, then makes the answer texts of type 1 into a pair, and sizes the pairs list for types 6
 * and 7.
 */
#include "assessment/OldQuestion.h"

#include <algorithm>

#include "model/LimitedReader.h"
#include "model/StringResource.h"
#include "model/TitleData.h"
#include "platform/win/Clock.h"

namespace {

constexpr std::uint32_t kTrueString = 32167;
constexpr std::uint32_t kFalseString = 32168;

}  // namespace

COldQuestion::COldQuestion(CTitleData& title, CBaseObject* parent) : CPlate(title, parent, tags::QUST) {
  answer_texts = {LoadStringResource(kTrueString), LoadStringResource(kFalseString)};
  correct = {1, 0};
  frame_flag = 1;
}

ReadCount COldQuestion::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  // The first int is the limit handed to CPlate::Load. With a limit of 4 or less nothing more is
  // read, and 4 bytes are reported.
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  // The reader starts from the 4 bytes already read plus the count CPlate::Load returns, and is
  // checked against limit.
  LimitedReader in(stream, limit, 4 + CPlate::Load(title, stream, std::uint32_t(part)));
  // A list's entries are read whole once its length was read within the limit.
  const auto read_ints = [&](std::vector<std::int32_t>& list) {
    std::int32_t n = 0;
    if (!in.Int(n)) return false;
    list.clear();
    for (std::uint32_t i = 0; i < std::uint32_t(n); ++i) {
      std::int32_t value = 0;
      in.Add(ReadStreamInt(stream, value));
      list.push_back(value);
    }
    return true;
  };
  const auto read_strings = [&](std::vector<std::u16string>& list) {
    std::int32_t n = 0;
    if (!in.Int(n)) return false;
    list.clear();
    for (std::uint32_t i = 0; i < std::uint32_t(n); ++i) {
      std::u16string value;
      in.Add(ReadStreamString(stream, value));
      list.push_back(std::move(value));
    }
    return true;
  };
  const auto read_resources = [&](std::vector<CResRef>& list) {
    std::vector<std::int32_t> ids;
    if (!read_ints(ids)) return false;
    list.clear();
    for (std::int32_t id : ids) list.emplace_back(title.FindResourceById(id));
    return true;
  };
  // The lambda returns at the first read that fails. Every field after that point keeps its
  // default or constructor value, and the fix-ups below still run.
  [&] {
    std::int32_t variable_id = 0;
    if (!in.Int(first_word) || !in.Nested([&] { return item.Load(title, stream); }) || !in.Int(question_type) ||
        !in.String(text) || !in.Int(word) || !in.Int(variable_id)) {
      return;
    }
    // The variable is resolved only once its id was read.
    variable = CVariableRef::FromStored(title, variable_id, false);
    if (!in.Int(word2) || !in.Int(item_count) || !in.Int(word3) || !in.Int(word4)) return;
    if (!read_ints(values1) || !read_strings(strings1) || !read_ints(correct) || !read_strings(answer_texts)) return;
    if (!read_resources(resources1) || !read_ints(values2)) return;
    std::int32_t n = 0;
    if (!in.Int(n)) return;
    points.clear();
    for (std::uint32_t i = 0; i < std::uint32_t(n); ++i) {
      std::int32_t x = 0, y = 0;
      in.Add(ReadStreamPair(stream, x, y));
      // Each pair is packed into one value: x 3 and y 2 give 0x00020003. x is masked to 16 bits,
      // and the shift drops y's high 16 bits.
      points.push_back((std::uint32_t(y) << 16) | (std::uint32_t(x) & 0xFFFF));
    }
    if (!read_strings(strings2) || !read_resources(resources2) || !read_ints(values3)) return;
    in.Int(last_word);
  }();
  // Type 1 always ends with two answer texts. A single text gets the false text added; none, or
  // two "true" texts, are replaced by the true and false resources.
  if (question_type == 1) {
    if (answer_texts.size() == 1) {
      answer_texts.push_back(LoadStringResource(kFalseString));
    } else if (answer_texts.empty()) {
      answer_texts = {LoadStringResource(kTrueString), LoadStringResource(kFalseString)};
    } else if (answer_texts.size() == 2 && answer_texts[0] == u"true" && answer_texts[1] == u"true") {
      answer_texts = {LoadStringResource(kTrueString), LoadStringResource(kFalseString)};
    }
  }
  answer.clear();
  pairs.clear();
  // One entry per item; the stored count cannot ask for more entries than the title has bytes.
  if (question_type == 6 || question_type == 7) {
    // The count is clamped to the range 0 to the stream length. A negative count gives no entries,
    // and 10 in a 4-byte stream gives 4; each entry starts at -1.
    pairs.assign(std::size_t(std::clamp<std::int64_t>(item_count, 0, std::int64_t(stream.GetLength()))), -1);
  }
  interaction_time = 0;
  // start_time is the wall-clock seconds at the end of loading, and interaction_time starts again
  // from 0.
  start_time = platform::GetClock().WallSeconds();
  return in.Count();
}

void COldQuestion::ResolveObjectIds(CTitleData& title) {
  CPlate::ResolveObjectIds(title);
  item.ResolveReferences(title);
}
