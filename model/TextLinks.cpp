// Link fields of text objects: the conversion of the oldest link keywords, the agreement of
// fields with link items and references, and renumbering.
#include <algorithm>
#include <set>

#include "model/CodePage.h"
#include "model/ObjText.h"
#include "model/TitleData.h"

namespace {

// Fields are found by these keywords in the RTF bytes; the link code sits inside the quotes after
// the keyword as ##Action or ##Reference followed by a number.
constexpr std::string_view kMergeField = "MERGEFIELD";
constexpr std::string_view kHyperlink = "\\fldinst HYPERLINK";
constexpr std::string_view kActionCode = "##Action ";
constexpr std::string_view kReferenceCode = "##Reference ";

// Maps an old keyword prefix to the action type and go-to target kind given to the item made for
// it, with -1 where no target kind applies.
struct OldKeyword {
  std::string_view keyword;
  std::int32_t type;
  std::int32_t target_kind;
};

// Indexed as titles of the oldest versions number them; index 8 is never converted.
constexpr OldKeyword kOldKeywords[] = {
    {"##Next Page", kActionGoTo, kGoToNextPage},
    {"##Previous Page", kActionGoTo, kGoToPreviousPage},
    {"##Next Chapter", kActionGoTo, kGoToNextChapter},
    {"##Previous Chapter", kActionGoTo, kGoToPreviousChapter},
    {"##Next Section", kActionGoTo, kGoToNextSection},
    {"##Previous Section", kActionGoTo, kGoToPreviousSection},
    {"##ChapSectPage", kActionGoTo, kGoToNode},
    {"##Title", kActionGoTo, kGoToTitleFile},
    {"##Reference", kActionNone, -1},
    {"MailTo:", kActionMailTo, -1},
    {"##NewWindow:", kActionGoTo, kGoToWebAddress},
    {"##First Page", kActionGoTo, kGoToFirstPage},
    {"##Back", kActionGoTo, kGoToBack},
    {"##Custom Message", kActionNone, -1},
    {"##Standard Message", kActionNone, -1},
    {"##Current Page", kActionGoTo, kGoToCurrentPage},
};
// Index of "##Reference"; the conversion loop skips it, and its ## start keeps it from being taken
// as a web address, so such codes stay as they are.
constexpr std::size_t kUnconvertedKeyword = 8;

bool IsBlank(char ch) { return ch == ' ' || ch == '\r' || ch == '\n'; }

// A decimal number at `at` (after blanks); none when no digit follows.
bool ReadNumber(std::string_view text, std::size_t at, std::int64_t& number, std::size_t* end = nullptr) {
  while (at < text.size() && text[at] == ' ') ++at;
  // Skips spaces only, then reads at most 18 digits so the number fits an int64; e.g. "  42x"
  // gives 42 with end at the x.
  std::size_t i = at;
  number = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - at < 18) number = number * 10 + (text[i++] - '0');
  if (end) *end = i;
  return i > at;
}

// The next field keyword at or after `from`: MERGEFIELD first, else a hyperlink instruction.
std::size_t NextField(std::string_view text, std::size_t from, std::size_t& keyword_length) {
  // A hyperlink is searched only when no MERGEFIELD remains at or after from.
  std::size_t at = text.find(kMergeField, from);
  keyword_length = kMergeField.size();
  if (at == std::string_view::npos) {
    at = text.find(kHyperlink, from);
    keyword_length = kHyperlink.size();
  }
  return at;
}

// The numbers that follow a code anywhere in the text.
std::set<std::int64_t> NumbersAfter(std::string_view text, std::string_view code) {
  std::set<std::int64_t> numbers;
  // Each search restarts one past the last match; a code with no digit after it adds nothing.
  for (std::size_t at = text.find(code); at != std::string_view::npos; at = text.find(code, at + 1)) {
    std::int64_t n = 0;
    if (ReadNumber(text, at + code.size(), n)) numbers.insert(n);
  }
  return numbers;
}

}  // namespace

void CObjText::ConvertOldTextLinks(CTitleData& title) {
  // Every existing link item resolves its references, whatever the file version.
  for (const auto& item : link_items) item->ResolveReferences(title);
  // Only files of version below 3 get their old keywords converted.
  if (title.GetFileVersion() >= 3) return;
  // Works on a byte copy of the RTF and stores it back once, after the loop.
  std::string rtf(text.View());
  std::size_t position = 0;
  for (;;) {
    std::size_t keyword_length = 0;
    const std::size_t keyword = NextField(rtf, position, keyword_length);
    if (keyword == std::string::npos) break;
    const std::size_t open_quote = rtf.find('"', keyword + keyword_length);
    if (open_quote == std::string::npos) break;
    const std::size_t code = open_quote + 1;
    std::size_t close_quote = rtf.find('"', code);
    // An unclosed quote makes the code run to the end of the text.
    if (close_quote == std::string::npos) close_quote = rtf.size();
    const std::string_view code_text = std::string_view(rtf).substr(code, close_quote - code);

    auto item = std::make_unique<CActionItem>();
    bool convert = false;
    for (std::size_t k = 0; k < std::size(kOldKeywords); ++k) {
      // The first table keyword that prefixes the code is taken, and the search stops there.
      if (k == kUnconvertedKeyword || !code_text.starts_with(kOldKeywords[k].keyword)) continue;
      std::size_t rest = kOldKeywords[k].keyword.size();
      while (rest < code_text.size() && IsBlank(code_text[rest])) ++rest;
      const std::string_view rest_text = code_text.substr(rest);
      item->action_type = kOldKeywords[k].type;
      item->target_kind = kOldKeywords[k].target_kind;
      // Cases index kOldKeywords: 6 reads a node id and resolves it, 7 and 9 keep the argument as
      // text, and 10 also opens a new window; the others need no argument.
      switch (k) {
        case 6: {
          std::int64_t id = 0;
          ReadNumber(rest_text, 0, id);
          item->target_id = std::int32_t(id);
          item->ResolveReferences(title);
          break;
        }
        case 7:
        case 9: item->text = AnsiToWide(rest_text); break;
        case 10:
          item->text = AnsiToWide(rest_text);
          item->new_window = 1;
          break;
        default: break;
      }
      convert = true;
      break;
    }
    // A code without the ## mark is taken whole as a web address.
    if (!convert && !code_text.starts_with("##")) {
      item->action_type = kActionGoTo;
      item->target_kind = kGoToWebAddress;
      item->text = AnsiToWide(code_text);
      convert = true;
    }
    // An unconverted code stays in place, and the search resumes at its closing quote.
    if (!convert) {
      position = close_quote;
      continue;
    }
    // Each converted field gets a fresh id from the title, written back as "##Action <id>" with
    // its closing quote.
    item->link_id = std::uint32_t(title.TakeNextId());
    const std::string replacement = std::string(kActionCode) + std::to_string(item->link_id) + "\"";
    link_items.push_back(std::move(item));
    // Replaces from the code start through the closing quote, or to the end of the text when there
    // is none.
    rtf.replace(code, std::min(close_quote + 1, rtf.size()) - code, replacement);
    position = code + replacement.size();
    // A result group whose control words lack the link style gets it.
    if (rtf.compare(position, 2, "}{") == 0) {
      const std::size_t words = position + 2;
      std::size_t stop = words;
      while (stop < rtf.size() && rtf[stop] != ' ' && rtf[stop] != '}') ++stop;
      if (stop < rtf.size() && rtf[stop] == ' ' &&
          std::string_view(rtf).substr(words, stop - words).find("\\sshlink") == std::string_view::npos) {
        rtf.insert(stop, "\\sshlink");
      }
    }
  }
  text.SetBytes(rtf);
}

// Rewrites only the first occurrence of code followed by old_number, from the digits through the
// next quote. Returns true without looking at the text when the numbers are equal.
bool CObjText::RewriteLinkNumber(std::string_view code, std::int64_t old_number, std::int64_t new_number) {
  if (old_number == new_number) return true;
  std::string rtf(text.View());
  for (std::size_t at = rtf.find(code); at != std::string::npos; at = rtf.find(code, at + 1)) {
    const std::size_t from = at + code.size();
    std::int64_t n = 0;
    if (!ReadNumber(rtf, from, n) || n != old_number) continue;
    const std::size_t quote = rtf.find('"', from);
    // With no quote after the number, the rest of the text is replaced.
    rtf.replace(from, quote == std::string::npos ? std::string::npos : quote + 1 - from,
                std::to_string(new_number) + "\"");
    text.SetBytes(rtf);
    return true;
  }
  return false;
}

// Walks the fields in turn, adding items for action codes that lack one and cutting fields that
// have no result group along with their item or reference. Afterwards it drops every link item and
// reference whose number no longer occurs in the text, and returns whether anything changed.
bool CObjText::ValidateTextLinks(CTitleData& title) {
  bool changed = false;
  std::size_t position = 0;
  for (;;) {
    // Copied again on each pass, since RewriteLinkNumber and SetBytes below change the text.
    const std::string rtf(text.View());
    std::size_t keyword_length = 0;
    const std::size_t keyword = NextField(rtf, position, keyword_length);
    if (keyword == std::string::npos) break;
    const std::size_t open_quote = rtf.find('"', keyword + keyword_length);
    if (open_quote == std::string::npos) break;
    const std::size_t close_quote = rtf.find('"', open_quote + 1);
    if (close_quote == std::string::npos) break;
    const std::string_view code = std::string_view(rtf).substr(open_quote + 1, close_quote - open_quote - 1);
    std::int64_t number = 0;
    const bool is_action = code.starts_with(kActionCode) && ReadNumber(code, kActionCode.size(), number);
    const bool is_reference =
        !is_action && code.starts_with(kReferenceCode) && ReadNumber(code, kReferenceCode.size(), number);
    // A field counts as having a result when any '{' follows the '}' that closes its instruction,
    // however far on in the text.
    const std::size_t instruction_end = rtf.find('}', close_quote);
    const bool result_follows =
        instruction_end != std::string::npos && rtf.find('{', instruction_end) != std::string::npos;
    if (result_follows) {
      // An action code that names no link item gets a new empty item, and the code is renumbered
      // to that item's id.
      if (is_action && !FindLinkItem(std::uint32_t(number))) {
        auto item = std::make_unique<CActionItem>();
        item->link_id = std::uint32_t(title.TakeNextId());
        RewriteLinkNumber(kActionCode, number, item->link_id);
        link_items.push_back(std::move(item));
        changed = true;
      }
      position = close_quote;
      continue;
    }
    // A field without a result group cannot show: it goes, with its target.
    std::size_t field = std::string::npos;
    // The field group is taken as the second '{' before the keyword: the first encloses the
    // instruction and the second the whole field.
    if (const std::size_t first = rtf.rfind('{', keyword); first != std::string::npos && first > 0) {
      field = rtf.rfind('{', first - 1);
    }
    // With no such brace, the cut starts at the start of the text.
    if (field == std::string::npos) field = 0;
    const std::size_t cut_end = instruction_end == std::string::npos ? rtf.size() : instruction_end + 1;
    std::string cut = rtf;
    cut.erase(field, cut_end - field);
    text.SetBytes(cut);
    if (is_action) {
      std::erase_if(link_items, [&](const auto& item) { return item->link_id == std::uint32_t(number); });
    } else if (is_reference) {
      std::erase_if(references, [&](const auto& r) { return r.GetId() == std::int32_t(number); });
    }
    changed = true;
    // The walk resumes at the cut point, since the text after it has moved back.
    position = field;
  }
  // Numbers still present after the walk; any item or reference whose number isn't among them
  // goes.
  const std::set<std::int64_t> actions = NumbersAfter(text.View(), kActionCode);
  const std::set<std::int64_t> refs = NumbersAfter(text.View(), kReferenceCode);
  changed |= std::erase_if(link_items, [&](const auto& item) { return !actions.count(item->link_id); }) > 0;
  changed |= std::erase_if(references, [&](const auto& r) { return !refs.count(r.GetId()); }) > 0;
  return changed;
}

// Renumbers the base ids first, then gives each link item and then each reference the next id in
// turn, rewriting its code. An entry whose code isn't found is erased, yet its number is still
// used up; e.g. with next_id 10 and two items, they get 10 and 11 and the references start at 12.
void CObjText::RenumberIds(std::int32_t& next_id) {
  CCWObject::RenumberIds(next_id);
  for (auto it = link_items.begin(); it != link_items.end();) {
    const std::int32_t number = next_id++;
    if (RewriteLinkNumber(kActionCode, (*it)->link_id, number)) {
      (*it)->link_id = std::uint32_t(number);
      ++it;
    } else {
      it = link_items.erase(it);
    }
  }
  for (auto it = references.begin(); it != references.end();) {
    const std::int32_t number = next_id++;
    if (RewriteLinkNumber(kReferenceCode, it->GetId(), number)) {
      it->SetId(number);
      ++it;
    } else {
      it = references.erase(it);
    }
  }
}
