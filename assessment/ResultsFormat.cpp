/*
 * Formats the pieces of results text. Labels come from the title's message texts, falling back to
 * string resources. Choices are matched by comma-delimited value. Pairs and clock times are
 * formatted as text.
 */
#include "assessment/ResultsFormat.h"

#include "model/BaseObject.h"
#include "model/MessageTexts.h"
#include "model/StringResource.h"
#include "model/TextFormat.h"
#include "model/TitleData.h"

std::u16string ResultsLabel(const CBaseObject& object, std::uint32_t id) {
  std::u16string text;
  // A string resource is loaded only when the title has no message text under the id.
  if (!object.GetTitle().MessageTexts().GetMessageText(id, text)) text = LoadStringResource(id);
  return text;
}

bool IsChoiceSelected(std::u16string_view answer, std::u16string_view value) {
  // Commas on both sides match whole values only. With answer "1,12" and value "2", the search is
  // for ",2," in ",1,12," and finds nothing.
  std::u16string haystack = u",";
  haystack.append(answer).append(u",");
  std::u16string needle = u",";
  needle.append(value).append(u",");
  return haystack.find(needle) != std::u16string::npos;
}

std::u16string PairText(std::int64_t first, std::int64_t second) {
  return FormatText(u"%d-%d", {static_cast<long long>(first), static_cast<long long>(second)});
}

std::u16string ClockText(std::int64_t seconds) {
  // 3725 seconds gives 1, 2 and 5, which prints as "01:02:05". Hours are not wrapped at 24.
  return FormatText(u"%02d:%02d:%02d",
                    {static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                     static_cast<long long>(seconds % 60)});
}
