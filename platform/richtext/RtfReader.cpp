/*
 * Turns bytes into a RichDocument and then into plain text. RTF goes through RtfParser, and any
 * other input is decoded as code page 1252 and split into paragraphs at line breaks.
 * ConvertRtfToText chooses between the two by the "{\rtf" prefix, then trims breaks from the end
 * of the result.
 */
#include "platform/richtext/RtfReader.h"

#include "platform/richtext/CodePages.h"
#include "platform/richtext/RtfParser.h"

namespace platform::richtext {

bool IsRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

RichDocument ReadRtf(std::string_view rtf) {
  RichDocument document = RtfParser(rtf).Read();
  if (!document.paragraphs.empty() && !document.paragraphs.front().runs.empty()) {
    // The document's default format is the format of the first run of the first paragraph, when
    // there is one; otherwise the parser's default stays.
    document.default_format = document.paragraphs.front().runs.front().format;
  }
  return document;
}

RichDocument PlainDocument(std::u16string_view text, const CharFormat& format) {
  RichDocument document;
  document.default_format = format;
  document.paragraphs.emplace_back();
  std::size_t i = 0;
  // The loop runs while i <= size, so a trailing break still opens a final empty paragraph: "a\n"
  // gives "a" and an empty paragraph. Empty text gives one empty paragraph.
  while (i <= text.size()) {
    std::size_t end = i;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    if (end > i) {
      Run run;
      run.text = text.substr(i, end - i);
      run.format = format;
      document.paragraphs.back().runs.push_back(std::move(run));
    }
    if (end >= text.size()) break;
    i = end + 1;
    // CR followed by LF is one break, so "a\r\nb" gives two paragraphs rather than three.
    if (text[end] == u'\r' && i < text.size() && text[i] == u'\n') ++i;
    document.paragraphs.emplace_back();
  }
  return document;
}

std::u16string ConvertRtfToText(std::string_view rtf) {
  std::u16string text =
      IsRtf(rtf) ? ReadRtf(rtf).PlainText() : PlainDocument(DecodeBytes(rtf, 1252), CharFormat{}).PlainText();
  // Only trailing breaks go: a break before the last character is text and stays.
  for (int i = 0; i < 2 && !text.empty() && (text.back() == u'\r' || text.back() == u'\n'); ++i) text.pop_back();
  return text;
}

}  // namespace platform::richtext
