#pragma once
// Reading RTF into the kit's document model, and writing it back. The reader never fails:
// whatever it does not understand is skipped, and malformed input (unbalanced braces, huge
// numbers, deep nesting) gives whatever text could be recovered.

#include <string>
#include <string_view>

#include "platform/richtext/RichDocument.h"

namespace platform::richtext {

// True when the bytes are RTF (they begin with "{\rtf").
bool IsRtf(std::string_view bytes);

RichDocument ReadRtf(std::string_view rtf);

// A document of plain text in one format: CR LF, CR or LF end a paragraph.
RichDocument PlainDocument(std::u16string_view text, const CharFormat& format);

// RTF that ReadRtf reads back to an equal document. Text outside ASCII is written as \uN.
std::string WriteRtf(const RichDocument& document);

// The plain text of RTF bytes the way the player's callers take it: the document's plain
// text with one final CR or LF dropped, and then one more.
std::u16string ConvertRtfToText(std::string_view rtf);

}  // namespace platform::richtext
