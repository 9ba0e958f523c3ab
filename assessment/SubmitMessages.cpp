#include "assessment/SubmitMessages.h"

#include "model/StringResource.h"
#include "player/AppCommon.h"

namespace {
constexpr std::uint32_t kApplicationTitleString = 57344;
constexpr std::uint32_t kSubmitCaptionString = 32165;
}  // namespace

std::u16string SubmitAppTitle() {
  if (HasAppCommon() && !AppCommon().AppTitle().empty()) return AppCommon().AppTitle();
  return LoadStringResource(kApplicationTitleString);
}

std::u16string KeyedText(std::uint32_t string_id) {
  std::u16string text;
  if (HasAppCommon() && AppCommon().MessageTexts().GetMessageText(string_id, text)) return text;
  return LoadStringResource(string_id);
}

void ShowSubmitMessage(const std::u16string& text, std::uint32_t icon, std::uint32_t string_id) {
  platform::ShowMessage(text, icon | platform::MB_TOPMOST, string_id, LoadStringResource(kSubmitCaptionString));
}
