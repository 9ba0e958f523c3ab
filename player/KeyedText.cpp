/*
 * Prefers the running title's own wording of the keyed message; otherwise uses the string table's
 * default.
 */
#include "player/KeyedText.h"

#include "model/MessageTexts.h"
#include "model/StringResource.h"
#include "player/AppCommon.h"

std::u16string KeyedText(std::uint32_t string_id) {
  std::u16string text;
  if (HasAppCommon() && AppCommon().MessageTexts().GetMessageText(string_id, text)) return text;
  return LoadStringResource(string_id);
}
