/*
 * Supplies the application title and shows submission messages top-most under the string table's
 * submit caption.
 */
#include "assessment/SubmitMessages.h"

#include "model/StringResource.h"
#include "player/AppCommon.h"

namespace {
constexpr std::uint32_t kApplicationTitleString = 57344;
constexpr std::uint32_t kSubmitCaptionString = 32165;
}  // namespace

std::u16string SubmitAppTitle() {
  // An application object with an empty title also falls back to the string table.
  if (HasAppCommon() && !AppCommon().AppTitle().empty()) return AppCommon().AppTitle();
  return LoadStringResource(kApplicationTitleString);
}

void ShowSubmitMessage(const std::u16string& text, std::uint32_t icon, std::uint32_t string_id) {
  platform::ShowMessage(text, icon | platform::MB_TOPMOST, string_id, LoadStringResource(kSubmitCaptionString));
}
