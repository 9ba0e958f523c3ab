#pragma once
// The clipboard: plain text and rich text (RTF).

#include <string>

namespace platform {

// Replaces the clipboard's contents with plain text.
void SetClipboardText(const std::u16string& text);
// Replaces the clipboard's contents with RTF (as "text/rtf" and "Rich Text Format", the names
// other programs look for) together with its plain text.
void SetClipboardRtf(const std::string& rtf, const std::u16string& plain_text);
// The clipboard's plain text, empty when it has none.
std::u16string ClipboardText();
// The clipboard's RTF, empty when it has none.
std::string ClipboardRtf();

}  // namespace platform
