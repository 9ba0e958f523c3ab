// Lists: the labels writers put before each item (\pntext, \listtext) and, for items that
// name a list without one, labels numbered from \listtable and \listoverridetable.
#include <string>

#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfParser.h"

namespace platform::richtext {
namespace {

// Nine levels, matching the number places 0 to 8 of `\leveltext`; counters are sized to it, and
// words for levels past the ninth are dropped.
constexpr std::size_t kMaxLevels = 9;
// Marks a level that has numbered no item yet, so its next item takes the level's start value.
constexpr int kUnset = -1;

std::u16string Decimal(int n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string Roman(int n, bool upper) {
  // Values outside 1 to 3999 fall back to decimal; 14 gives "x" then "iv", that is "xiv".
  if (n <= 0 || n >= 4000) return Decimal(n);
  static const std::pair<int, const char*> kParts[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                       {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                       {5, "v"},    {4, "iv"},   {1, "i"}};
  std::u16string text;
  for (const auto& [value, letters] : kParts) {
    for (; n >= value; n -= value) {
      for (const char* c = letters; *c; ++c) text += static_cast<char16_t>(upper ? *c - 'a' + 'A' : *c);
    }
  }
  return text;
}

// a to z, then aa to zz and so on, as word processors count.
std::u16string Letters(int n, bool upper) {
  if (n <= 0) return Decimal(n);
  // Example: 28 gives (27 % 26) = 1, so 'b', repeated 1 + 27 / 26 = 2 times: "bb". Repetition is
  // capped at 64.
  const char16_t letter = static_cast<char16_t>((upper ? u'A' : u'a') + (n - 1) % 26);
  return std::u16string(static_cast<std::size_t>(std::min(1 + (n - 1) / 26, 64)), letter);
}

// The format is a `\levelnfc` value. Format 22 pads 0 to 9 with a zero, so 7 becomes "07". Formats
// 23 and 255 give no number, and unknown formats give decimal.
std::u16string NumberText(int n, int format) {
  switch (format) {
    case 1: return Roman(n, true);
    case 2: return Roman(n, false);
    case 3: return Letters(n, true);
    case 4: return Letters(n, false);
    case 22: {
      std::u16string text = n >= 0 && n < 10 ? u"0" : u"";
      text += Decimal(n);
      return text;
    }
    case 23:
    case 255: return {};
    default: return Decimal(n);
  }
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00A0'; }

// The first `count` characters of a paragraph, all blank.
bool LeadIsBlank(const Paragraph& para, std::size_t count) {
  for (const Run& run : para.runs) {
    for (const char16_t c : run.text) {
      if (count == 0) return true;
      if (!IsBlank(c)) return false;
      --count;
    }
  }
  return true;
}

// Removes characters across runs and drops the runs it empties. It stops at an object run, which
// is kept with everything after it.
void EraseLead(Paragraph& para, std::size_t count) {
  while (count > 0 && !para.runs.empty()) {
    Run& run = para.runs.front();
    if (run.object >= 0) return;
    if (run.text.size() > count) {
      run.text.erase(0, count);
      return;
    }
    count -= run.text.size();
    para.runs.erase(para.runs.begin());
  }
}

}  // namespace

void RtfParser::StartLabel() {
  // One label a paragraph: writers that give both forms give the same label twice.
  if (St().dest != Dest::Text || label_seen_) return StartDestination(Dest::Skip);
  label_seen_ = true;
  St().label = true;
}

void RtfParser::ListWord(const ControlWord& w) {
  const std::string_view word = w.word;
  if (w.ignorable || word == "levelnumbers" || word == "listname" || word == "lfolevel") {
    return StartDestination(Dest::Skip);
  }
  // `\ls` maps to the last `\listid` read in the override table, so `\listid` must come before
  // `\ls`.
  if (St().dest == Dest::ListOverrides) {
    if (word == "listid") reading_override_ = w.Clamped(-0x7FFFFFFF, 0x7FFFFFFF);
    if (word == "ls") list_overrides_[w.Clamped(0, 0xFFFF)] = reading_override_;
    if (word == "leveltext") StartDestination(Dest::Skip);
    return;
  }
  if (word == "list") {
    reading_list_.clear();
  } else if (word == "listid") {
    // Stores a copy of the levels read so far under this id.
    lists_[w.Clamped(-0x7FFFFFFF, 0x7FFFFFFF)] = reading_list_;
  } else if (word == "listlevel") {
    reading_list_.emplace_back();
  } else if (reading_list_.empty() || reading_list_.size() > kMaxLevels) {
    return;
  } else if (word == "levelnfc" || word == "levelnfcn") {
    reading_list_.back().format = w.Clamped(0, 255);
  } else if (word == "levelstartat") {
    reading_list_.back().start = w.Clamped(0, 0x7FFF);
  } else if (word == "levelfollow") {
    reading_list_.back().follow = w.Clamped(0, 2);
  } else if (word == "f") {
    reading_list_.back().font = w.Clamped(-kMaxTwips * 4, kMaxTwips * 4);
  } else if (word == "leveltext") {
    reading_list_.back().text.clear();
    StartDestination(Dest::LevelText);
  }
}

void RtfParser::LevelTextChar(char16_t c) {
  if (reading_list_.empty() || reading_list_.size() > kMaxLevels) return;
  std::u16string& text = reading_list_.back().text;
  // The level text is capped at 64 characters.
  if (text.size() < 64) text += c;
}

void RtfParser::NumberListParagraph(Paragraph& para) {
  const GroupState& s = St();
  // The paragraph is numbered only when its `\ls` has an override and the list defines its level.
  if (s.list <= 0) return;
  const auto over = list_overrides_.find(s.list);
  if (over == list_overrides_.end()) return;
  const auto list = lists_.find(over->second);
  const std::size_t level = static_cast<std::size_t>(s.level);
  if (list == lists_.end() || level >= list->second.size()) return;
  const std::vector<ListLevel>& levels = list->second;

  std::vector<int>& counters = list_counters_[s.list];
  counters.resize(kMaxLevels, kUnset);
  counters[level] = counters[level] == kUnset ? levels[level].start : counters[level] + 1;
  std::fill(counters.begin() + static_cast<std::ptrdiff_t>(level) + 1, counters.end(), kUnset);

  // A label of blanks only (AbiWord writes its numbers so) is no label.
  if (label_length_ > 0 && !LeadIsBlank(para, label_length_)) return;
  EraseLead(para, label_length_);

  const ListLevel& def = levels[level];
  Run run;
  run.format = para.runs.empty() ? s.format : para.runs.front().format;
  run.field = -1;
  if (const auto font = fonts_.find(def.font); def.font >= 0 && font != fonts_.end()) {
    run.format.face = font->second.face;
    run.format.charset = font->second.charset;
  }
  const int codepage = TextCodePage(run.format.face, run.format.charset, ansi_codepage_);
  // The first character of `\leveltext` is its length. For example, length 2 followed by place 0
  // and "." gives "1." for the first item.
  const std::u16string_view text =
      std::u16string_view(def.text).substr(def.text.empty() ? 0 : 1, def.text.empty() ? 0 : def.text[0]);
  std::string bytes;
  auto flush = [&] {
    run.text += DecodeBytes(bytes, codepage);
    bytes.clear();
  };
  for (const char16_t c : text) {
    // Bytes kept as U+F000 + b gather until another character comes and are then decoded in the
    // level font's code page, keeping their order with the numbers.
    if (c >= 0xF000 && c <= 0xF0FF) {
      bytes += static_cast<char>(c - 0xF000);
      continue;
    }
    flush();
    if (c < kMaxLevels) {
      // A place with no counter yet shows its level's start, or 1 if the list lacks that level.
      const int value = counters[c] == kUnset ? (c < levels.size() ? levels[c].start : 1) : counters[c];
      run.text += NumberText(value, c < levels.size() ? levels[c].format : 0);
    } else {
      run.text += c;
    }
  }
  flush();
  if (run.text.empty()) return;
  // `follow` 2 adds nothing after the label.
  if (def.follow == 0) run.text += u'\t';
  if (def.follow == 1) run.text += u' ';
  // Joined to the item's first run when they look alike, as the reader joins any text.
  if (!para.runs.empty() && para.runs.front().object < 0 && para.runs.front().field < 0 &&
      para.runs.front().format == run.format) {
    para.runs.front().text.insert(0, run.text);
  } else {
    para.runs.insert(para.runs.begin(), std::move(run));
  }
}

}  // namespace platform::richtext
