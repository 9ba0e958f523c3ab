// The format handler table, in the order that is also the format index, and identification.
#include "FormatTable.h"

namespace imagelib {
namespace {

// Rows are in format index order. Each signature is compared with the first two bytes of the data
// read as a little-endian word.
const ImageFormatInfo kFormatInfos[kFormatCount] = {
    {u"Bitmap", u"OS/2 / Windows Bitmap", u"BMP VGA BGA RLE DIB RL4 RL8", {0x4142, 0x4D42}, 0xF},
    {u"JPEG", u"JFIF JPEG Images", u"JPG JPEG", {0xD8FF, 0}, 0xF},
    {u"GIF", u"Graphics Interchange Format", u"GIF", {0x4947, 0}, 0x7},
    {u"TIFF", u"Tag Image File Format", u"TIF", {0x4D4D, 0x4949}, 0xF},
    {u"PNG", u"PNG Images", u"PNG", {0x5089, 0}, 0xF},
};

// Mutable through ReplaceFormatHandler. Identification asks each handler's GetInfo, so a replaced
// handler also changes what is recognised.
const ImageFormatHandler* kHandlers[kFormatCount] = {&kBmpHandler, &kJpegHandler, &kGifHandler, &kTiffHandler,
                                                     &kPngHandler};

// Lowers ASCII letters only; other characters compare exactly.
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Splits the list at spaces, tabs, commas and the terminator, and compares each non-empty token
// with the extension ignoring ASCII case.
bool ExtensionListHas(const char16_t* list, const std::u16string& extension) {
  std::u16string token;
  for (const char16_t* p = list;; ++p) {
    const char16_t c = *p;
    if (c == 0 || c == u' ' || c == u'\t' || c == u',') {
      if (!token.empty() && token.size() == extension.size()) {
        bool same = true;
        for (size_t i = 0; i < token.size() && same; ++i) same = Lower(token[i]) == Lower(extension[i]);
        if (same) return true;
      }
      token.clear();
      if (c == 0) return false;
    } else {
      token += c;
    }
  }
}

}  // namespace

// The index is not checked and must be 0 to 4; the same holds for the two functions below.
void GetFormatInfo(int32_t index, ImageFormatInfo& info) { info = kFormatInfos[index]; }

const ImageFormatHandler& FormatHandler(int32_t index) { return *kHandlers[index]; }

const ImageFormatHandler* ReplaceFormatHandler(int32_t index, const ImageFormatHandler* handler) {
  const ImageFormatHandler* previous = kHandlers[index];
  kHandlers[index] = handler;
  return previous;
}

// For "a.b/c" the slash after the dot gives an empty result; for "x.JPG" the result is "JPG".
std::u16string GetFileExtension(const char16_t* file_name) {
  if (!file_name) return {};
  const std::u16string name = file_name;
  const size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return {};
  if (name.find_first_of(u"/\\", dot) != std::u16string::npos) return {};
  return name.substr(dot + 1);
}

int32_t IdentifyImageFormat(const char16_t* file_name, int32_t& index, ImageMemStream* stream) {
  const std::u16string extension = GetFileExtension(file_name);
  uint8_t head[8] = {};
  if (stream) {
    // The stream position is restored so the caller's reading is not disturbed. A stream shorter
    // than 8 bytes leaves the rest of head zero.
    const int64_t saved = StreamTell(stream);
    StreamSeek(stream, 0, 0);
    StreamRead(head, 1, sizeof head, stream);
    StreamSeek(stream, saved, 0);
  }
  // Word i is head[2i] | head[2i+1] << 8.
  const auto word = [&head](int i) { return static_cast<uint16_t>(head[2 * i] | (head[2 * i + 1] << 8)); };
  for (int32_t i = 0; i < kFormatCount; ++i) {
    ImageFormatInfo info{};
    kHandlers[i]->GetInfo(info);
    bool match = false;
    // Given a stream, only its bytes decide and the extension is ignored.
    if (stream) {
      match = word(0) == info.signature[0] || word(0) == info.signature[1];
      // PNG must match all eight leading bytes, not just the first word.
      if (match && i == FormatPng) match = word(1) == 0x474E && word(2) == 0x0A0D && word(3) == 0x0A1A;
    } else if (file_name) {
      match = !extension.empty() && ExtensionListHas(info.extensions, extension);
    }
    // The first match in table order wins.
    if (match) {
      index = i;
      return 0;
    }
  }
  return IMAGE_CANNOT_OPEN;
}

}  // namespace imagelib

// Checks the extension only, answering 1 for a match and 0 otherwise.
extern "C" int32_t ValidImageFile(const char16_t* file_name) {
  int32_t index = 0;
  return imagelib::IdentifyImageFormat(file_name, index, nullptr) == 0 ? 1 : 0;
}
