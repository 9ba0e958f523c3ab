#include "platform/richtext/CodePages.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

namespace platform::richtext {
namespace {

// Windows-1252's 0x80-0x9F; 0 marks the five bytes it leaves undefined.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::u16string Decode1252(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && b < 0xA0) {
      out += kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : u'\uFFFD';
    } else {
      out += static_cast<char16_t>(b);
    }
  }
  return out;
}

std::u16string DecodeIconv(std::string_view bytes, int codepage) {
  // Converters live as long as the process; held through a pointer so that none is torn down
  // while another static's destructor may still decode.
  static std::mutex mutex;
  static auto& converters = *new std::map<int, iconv_t>;
  std::lock_guard lock(mutex);
  auto it = converters.find(codepage);
  if (it == converters.end()) {
    const std::string name = codepage == 65001   ? std::string("UTF-8")
                             : codepage == 10000 ? std::string("MACINTOSH")
                                                 : "CP" + std::to_string(codepage);
    it = converters.emplace(codepage, iconv_open("UTF-16LE", name.c_str())).first;
  }
  if (it->second == reinterpret_cast<iconv_t>(-1)) return Decode1252(bytes);
  iconv_t cd = it->second;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::u16string out;
  std::string input(bytes);
  char* in = input.data();
  std::size_t in_left = input.size();
  char16_t buffer[256];
  while (in_left > 0) {
    char* out_ptr = reinterpret_cast<char*>(buffer);
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(cd, &in, &in_left, &out_ptr, &out_left);
    out.append(buffer, (sizeof buffer - out_left) / 2);
    if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // An invalid or incomplete sequence: one replacement character, then go on.
      out += u'\uFFFD';
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace

int CodePageOfCharset(int charset, int document_codepage) {
  switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return document_codepage;
  }
}

std::u16string DecodeBytes(std::string_view bytes, int codepage) {
  if (codepage == 1252 || codepage == 0 || codepage == 1) return Decode1252(bytes);
  return DecodeIconv(bytes, codepage);
}

}  // namespace platform::richtext
