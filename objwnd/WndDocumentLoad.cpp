// Reading a document object's file and preparing it for its control.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "model/CodePage.h"
#include "model/Res.h"
#include "model/ResPath.h"
#include "objwnd/WndDocument.h"

namespace {

// The largest font size parsed; keeping it this small means multiplying by the zoom stays within
// 64 bits before the result is capped to INT32_MAX.
constexpr std::int64_t kLargestSize = 1000000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool CWndDocument::IsRtfFile(std::u16string_view path) {
  // A path shorter than ".rtf" is never RTF.
  if (path.size() < 4) return false;
  const std::u16string_view end = path.substr(path.size() - 4);
  // Only ASCII letters are lowered; other characters compare as they are.
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  return end[0] == u'.' && lower(end[1]) == u'r' && lower(end[2]) == u't' && lower(end[3]) == u'f';
}

std::string CWndDocument::ScaleRtfFontSizes(std::string_view rtf, int zoom) {
  // At 100 % the text is copied unchanged, without scanning it.
  if (zoom == 100) return std::string(rtf);
  std::string out;
  out.reserve(rtf.size() + rtf.size() / 8);
  std::size_t i = 0;
  while (i < rtf.size()) {
    const char c = rtf[i];
    if (c == '\\' && i + 1 < rtf.size() && rtf[i + 1] == '\\') {
      // An escaped backslash: whatever follows is text, not a control word.
      out.append(rtf.substr(i, 2));
      i += 2;
      continue;
    }
    // Matches a backslash, "fs" and at least one digit; \fs24 at zoom 150 becomes \fs36, and \fs25
    // at zoom 50 becomes \fs12 because the division truncates.
    if (c == '\\' && rtf.substr(i + 1, 2) == "fs" && i + 3 < rtf.size() && IsDigit(rtf[i + 3])) {
      std::size_t end = i + 3;
      std::int64_t size = 0;
      // Sizes beyond any font are capped, so the scaled value stays a 32-bit number.
      while (end < rtf.size() && IsDigit(rtf[end])) {
        size = std::min<std::int64_t>(size * 10 + (rtf[end] - '0'), kLargestSize);
        ++end;
      }
      out += "\\fs";
      out += std::to_string(std::min<std::int64_t>(size * zoom / 100, INT32_MAX));
      i = end;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::string CWndDocument::ReadDocumentBytes(CRes& resource) {
  // A nonzero offset marks a resource stored inside the package, read through ReadPackagedResource
  // instead of from its own file.
  if (resource.GetOffset() != 0) {
    const std::vector<std::uint8_t> bytes = ReadPackagedResource(resource);
    return std::string(bytes.begin(), bytes.end());
  }
  std::ifstream file(ResourceFilePath(resource), std::ios::binary);
  if (!file) return {};
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::u16string CWndDocument::PlainDocumentText(std::string_view bytes) {
  // The bytes FF FE 41 00 give the text "A"; without that mark every byte goes through AnsiToWide.
  if (bytes.size() >= 2 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xFE) {
    std::u16string text;
    text.reserve((bytes.size() - 2) / 2);
    // An odd last byte is not a character.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text += char16_t(std::uint8_t(bytes[i]) | (std::uint16_t(std::uint8_t(bytes[i + 1])) << 8));
    }
    return text;
  }
  return AnsiToWide(bytes);
}
