// The table of format handlers and the identification of image data.
#pragma once

#include "SerialImageContext.h"

namespace imagelib {

struct ImageFormatInfo {
  const char16_t* short_name;
  const char16_t* long_name;
  const char16_t* extensions;  // separated by spaces, tabs or commas
  uint16_t signature[2];
  uint32_t flags;
};

// The five operations every format provides; ReadData runs one step (68 more, 69 done, or an
// error), and with `final` set releases the reader's buffers and answers 69.
struct ImageFormatHandler {
  void (*GetInfo)(ImageFormatInfo& info);
  int32_t (*ReadHeader)(const char16_t* file_name, ImageMemStream* stream, ImageInfo& info, uint32_t options);
  int32_t (*ReadPalette)(ImageMemStream* stream, ImageInfo& info, Rgb palette[256]);
  int32_t (*ReadData)(SerialImageContext& load, bool final);
  const char16_t* (*GetErrorText)(int32_t code);
};

inline constexpr int kFormatCount = 5;

// The handler of a format index 0 to 4.
const ImageFormatHandler& FormatHandler(int32_t index);
// Puts another handler in a format's place and answers the one it replaced (for tests of the
// pipeline with made-up formats).
IMAGELIB_INTERNAL const ImageFormatHandler* ReplaceFormatHandler(int32_t index, const ImageFormatHandler* handler);

// Each codec defines its handler in its own file.
extern const ImageFormatHandler kBmpHandler;
extern const ImageFormatHandler kJpegHandler;
extern const ImageFormatHandler kGifHandler;
extern const ImageFormatHandler kTiffHandler;
extern const ImageFormatHandler kPngHandler;

// 0 with the format index, or 3 when nothing matches: by the first bytes of the stream when
// one is given, else by the name's extension.
IMAGELIB_INTERNAL int32_t IdentifyImageFormat(const char16_t* file_name, int32_t& index, ImageMemStream* stream);
// The text after the last dot of the name; empty when there is no dot, or when a slash or
// backslash follows the last dot.
IMAGELIB_INTERNAL std::u16string GetFileExtension(const char16_t* file_name);

}  // namespace imagelib

namespace imagelib {
// The names, extensions and signatures of a format; each handler's GetInfo answers its row.
IMAGELIB_INTERNAL void GetFormatInfo(int32_t index, ImageFormatInfo& info);
}  // namespace imagelib
