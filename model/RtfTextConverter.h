#pragma once
// Turns stored RTF into plain text for the model (questions, results). The rich-text kit
// registers its converter at start-up; until then a stand-in drops the control words.

#include <string>
#include <string_view>

class IRtfTextConverter {
 public:
  virtual ~IRtfTextConverter() = default;
  // The plain text of the 8-bit RTF (or plain) text, without any leading marker.
  virtual std::u16string ConvertRtfToText(std::string_view rtf) = 0;
};

IRtfTextConverter& RtfTextConverter();
// Installs a converter (nullptr restores the stand-in) and returns the previous one.
IRtfTextConverter* SetRtfTextConverter(IRtfTextConverter* converter);

// The stand-in's conversion: control words and group braces dropped, ignorable destinations
// and the font, colour and style tables skipped, escaped characters kept, \par and \line
// as line feeds, \'hh as a Windows-1252 byte.
std::u16string StripRtfControlWords(std::string_view rtf);
