#include "objwnd/TextLinks.h"

#include <cstdint>
#include <string>

#include "model/CodePage.h"
#include "model/ObjText.h"

namespace {

constexpr std::u16string_view kActionCode = u"##Action ";
constexpr std::u16string_view kReferenceCode = u"##Reference ";

// The decimal number at the start of the text (blanks before it skipped); none without digits.
// "\fldinst" then "HYPERLINK", with blanks and group openings between, from `from` on.
std::size_t FindHyperlinkField(const std::string& rtf, std::size_t from) {
  constexpr std::string_view kFieldInstruction = "\\fldinst";
  for (std::size_t at = rtf.find(kFieldInstruction, from); at != std::string::npos;
       at = rtf.find(kFieldInstruction, at + 1)) {
    std::size_t next = at + kFieldInstruction.size();
    while (next < rtf.size() && (rtf[next] == ' ' || rtf[next] == '{')) ++next;
    if (std::string_view(rtf).substr(next).starts_with("HYPERLINK")) return at;
  }
  return std::string::npos;
}

std::optional<std::int64_t> LeadingNumber(std::u16string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  std::int64_t value = 0;
  const std::size_t first = at;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    if (value > 0xFFFFFFFFll) return std::nullopt;
  }
  if (at == first) return std::nullopt;
  return value;
}

}  // namespace

std::u16string CleanLinkCode(std::u16string_view code) {
  if (!code.empty() && code.front() == u'"') code.remove_prefix(1);
  if (const std::size_t last = code.rfind(u'"'); last != std::u16string_view::npos) code = code.substr(0, last);
  return std::u16string(code);
}

std::optional<CActionItem> ResolveLinkAction(CObjText& text, std::u16string_view code) {
  const std::size_t marker = code.find(u"##");
  if (marker == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view rest = code.substr(marker);
  if (rest.starts_with(kActionCode)) {
    const auto number = LeadingNumber(rest.substr(kActionCode.size()));
    if (!number) return std::nullopt;
    const CActionItem* item = text.FindLinkItem(static_cast<std::uint32_t>(*number));
    // The loader gives a number that named no item an empty item: nothing to run.
    if (!item || item->action_type == kActionNone) return std::nullopt;
    return *item;
  }
  if (rest.size() < kReferenceCode.size()) return std::nullopt;
  const auto number = LeadingNumber(rest.substr(kReferenceCode.size()));
  if (!number || !text.FindReference(static_cast<std::int32_t>(*number))) return std::nullopt;
  CActionItem go;
  go.action_type = kActionGoTo;
  go.target_kind = kGoToReferenceList;
  return go;
}

bool RewriteClipboardLinks(std::string& rtf, CObjText& text) {
  constexpr std::string_view kMergeField = "MERGEFIELD";
  constexpr std::string_view kAction = "##Action ";
  constexpr std::string_view kReference = "##Reference ";
  bool marked = false;
  std::size_t at = 0;
  for (;;) {
    std::size_t keyword = rtf.find(kMergeField, at);
    // The kit, like other writers, may put the instruction in a group of its own.
    if (keyword == std::string::npos) keyword = FindHyperlinkField(rtf, at);
    if (keyword == std::string::npos) break;
    const std::size_t quote = rtf.find('"', keyword);
    if (quote == std::string::npos) break;
    const std::size_t code = quote + 1;
    at = code;
    const std::string_view rest = std::string_view(rtf).substr(code);
    std::string replacement;
    if (rest.starts_with(kAction)) {
      const std::u16string digits = AnsiToWide(rest.substr(kAction.size(), 24));
      const auto number = LeadingNumber(digits);
      const CActionItem* item = number ? text.FindLinkItem(static_cast<std::uint32_t>(*number)) : nullptr;
      if (item) {
        const bool web = (item->action_type == kActionGoTo || item->action_type == kActionSubmitTest ||
                          item->action_type == kActionCancelTest) &&
                         item->target_kind == kGoToWebAddress;
        if (web)
          replacement = WideToAnsi(item->text);
        else if (item->action_type == kActionMailTo)
          replacement = "MailTo:" + WideToAnsi(item->text);
        else
          replacement.assign(1, '"');  // not = "\"": GCC 12 reads that as an overlapping copy (-Wrestrict)
      }
    } else if (rest.starts_with(kReference)) {
      marked = true;
    }
    if (replacement.empty()) continue;
    if (replacement.back() != '"') replacement += '"';
    const std::size_t close = rtf.find('"', code);
    if (close == std::string::npos) break;
    rtf.replace(code, close + 1 - code, replacement);
    // The walk goes on after the address: one that reads like a link code is not read again.
    at = code + replacement.size();
    marked = true;
  }
  if (rtf.find("sscharaux") != std::string::npos) marked = true;
  return marked;
}
