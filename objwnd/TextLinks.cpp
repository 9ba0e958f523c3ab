#include "objwnd/TextLinks.h"

#include <cstdint>
#include <string>

#include "model/ObjText.h"

namespace {

constexpr std::u16string_view kActionCode = u"##Action ";
constexpr std::u16string_view kReferenceCode = u"##Reference ";

// The decimal number at the start of the text (blanks before it skipped); none without digits.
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
    if (!item) return std::nullopt;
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
