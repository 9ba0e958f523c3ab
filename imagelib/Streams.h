// The stream over a whole file or resource held in memory, and the buffered byte reader
// that run-length and similar decoders use.
#pragma once

#include <string>

#include "ImageLibInternal.h"

namespace imagelib {

struct ImageMemStream {
  const uint8_t* base = nullptr;  // a tracked block holding the data, or the caller's when borrowed
  size_t position = 0;            // always within 0 .. size
  size_t size = 0;
  bool borrowed = false;
};

// A stream over a copy of the caller's block when data and size are both given, else over the
// whole file; none when the file cannot be read, is empty, is too large or memory runs out.
// With `borrow` the stream reads the caller's block itself, which must then outlive it.
IMAGELIB_INTERNAL ImageMemStream* OpenImageStream(const char16_t* file_name, const void* data, size_t size,
                                                  bool borrow = false);
// A stream that takes over a tracked block.
ImageMemStream* OpenImageStreamOver(uint8_t* tracked_data, size_t size);
IMAGELIB_INTERNAL int CloseImageStream(ImageMemStream* stream);

// Origin 0 from the start, 1 from the current position, 2 backwards from the end; the position
// is clamped to the data. Answers 0, or -1 without a stream.
IMAGELIB_INTERNAL int StreamSeek(ImageMemStream* stream, int64_t offset, int origin);
IMAGELIB_INTERNAL int64_t StreamTell(const ImageMemStream* stream);
// Copies min(item_size x count, bytes left) bytes and answers the whole items copied; -1 without a stream.
IMAGELIB_INTERNAL int64_t StreamRead(void* buffer, size_t item_size, size_t count, ImageMemStream* stream);
// Little-endian values; missing bytes read as 0.
IMAGELIB_INTERNAL uint16_t StreamReadU16(ImageMemStream* stream);
IMAGELIB_INTERNAL uint32_t StreamReadU32(ImageMemStream* stream);

struct ImageByteReader;
inline constexpr size_t kByteReaderBufferSize = 16384;
IMAGELIB_INTERNAL ImageByteReader* CreateByteReader(ImageMemStream* stream);
// The next byte, or -1 at the end of the data.
IMAGELIB_INTERNAL int NextByte(ImageByteReader* reader);
IMAGELIB_INTERNAL void FreeByteReader(ImageByteReader* reader);

// UTF-16 to UTF-8 for file system calls; unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(const char16_t* text);

}  // namespace imagelib
