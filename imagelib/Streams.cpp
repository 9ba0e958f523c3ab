// Streams over data held whole in memory.
#include "Streams.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "TrackedMemory.h"

namespace imagelib {

struct ImageByteReader {
  uint8_t* buffer;  // tracked
  size_t position;
  size_t held;
  ImageMemStream* stream;
};

// Each UTF-16 unit becomes one code point, and a high surrogate followed by a low one becomes a
// single code point built from both. The result is then written as UTF-8 in one to four bytes. For
// example, U+00E9 gives 0xC3 0xA9.
std::string Utf16ToUtf8(const char16_t* text) {
  std::string out;
  if (!text) return out;
  for (size_t i = 0; text[i]; ++i) {
    uint32_t c = text[i];
    // When text[i] is a high surrogate, reading text[i + 1] stays inside the string, because at
    // worst it is the terminating 0. A 0 fails the low-surrogate test.
    if (c >= 0xD800 && c <= 0xDBFF && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // Ten bits come from each unit. For example, 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) +
      // 0x200 = 0x1F600. That is above 0xFFFF, so it takes the four-byte branch.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A lone low surrogate, or a high one with no low one after it, cannot be encoded and
      // becomes U+FFFD.
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The stream owns `tracked_data` from here on, and CloseImageStream frees it. If the stream itself
// cannot be allocated, the block is freed at once, so the caller never has to free it after this
// call.
ImageMemStream* OpenImageStreamOver(uint8_t* tracked_data, size_t size) {
  auto* stream = new (std::nothrow) ImageMemStream;
  if (!stream) {
    ImageFree(tracked_data);
    return nullptr;
  }
  stream->base = tracked_data;
  stream->size = size;
  return stream;
}

namespace {

// On success `size` is set to the file's length. On any failure it is left untouched and the
// answer is null.
uint8_t* ReadWholeFile(const char16_t* file_name, size_t& size) {
  const std::string path = Utf16ToUtf8(file_name);
  if (path.empty()) return nullptr;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return nullptr;
  uint8_t* data = nullptr;
  long length = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
  // length > 0 turns away both an empty file and a failed ftell (-1). Files larger than
  // MaxImageBytes are turned away before anything is allocated.
  if (length > 0 && static_cast<uint64_t>(length) <= MaxImageBytes() && std::fseek(file, 0, SEEK_SET) == 0) {
    data = static_cast<uint8_t*>(ImageAllocUnzeroed(static_cast<uint64_t>(length)));
    // A short read frees the block, so a stream never covers bytes that were not read.
    if (data && std::fread(data, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length)) {
      ImageFree(data);
      data = nullptr;
    }
  }
  std::fclose(file);
  if (data) size = static_cast<size_t>(length);
  return data;
}

}  // namespace

ImageMemStream* OpenImageStream(const char16_t* file_name, const void* data, size_t size, bool borrow) {
  uint8_t* copy = nullptr;
  // Borrowing needs both data and size. A borrow request without them falls through to reading the
  // file.
  if (data && size && borrow) {
    // The same limit as for a copy.
    if (size > MaxImageBytes()) return nullptr;
    auto* stream = new (std::nothrow) ImageMemStream;
    if (!stream) return nullptr;
    stream->base = static_cast<const uint8_t*>(data);
    stream->size = size;
    stream->borrowed = true;
    return stream;
  }
  if (data && size) {
    copy = static_cast<uint8_t*>(ImageAllocUnzeroed(size));
    if (!copy) return nullptr;
    std::memcpy(copy, data, size);
  } else {
    copy = ReadWholeFile(file_name, size);
    if (!copy) return nullptr;
  }
  return OpenImageStreamOver(copy, size);
}

int CloseImageStream(ImageMemStream* stream) {
  if (!stream) return -1;
  // Only blocks the stream owns are freed. A borrowed block stays with the caller.
  if (!stream->borrowed) ImageFree(const_cast<uint8_t*>(stream->base));
  delete stream;
  return 0;
}

// For example, with size 100: origin 2 and offset 10 gives 90; origin 1 from 95 and offset 10
// gives 105, which is clamped to 100. An unknown origin answers 0 and leaves the position as it
// was.
int StreamSeek(ImageMemStream* stream, int64_t offset, int origin) {
  if (!stream) return -1;
  const int64_t size = static_cast<int64_t>(stream->size);
  int64_t target;
  switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<int64_t>(stream->position) + offset; break;
    case 2: target = size - offset; break;
    default: return 0;
  }
  if (target < 0) target = 0;
  if (target > size) target = size;
  stream->position = static_cast<size_t>(target);
  return 0;
}

int64_t StreamTell(const ImageMemStream* stream) { return stream ? static_cast<int64_t>(stream->position) : -1; }

int64_t StreamRead(void* buffer, size_t item_size, size_t count, ImageMemStream* stream) {
  if (!stream) return -1;
  if (item_size == 0 || count == 0 || !buffer) return 0;
  // This cannot underflow, because every seek and read keeps position at or below size.
  const size_t left = stream->size - stream->position;
  size_t bytes = left;
  // Dividing `left` instead of multiplying item_size by count avoids overflow. For example, with
  // 10 bytes left, item_size 4 and count 3, the test 3 <= 2 fails. All 10 bytes are then copied
  // and 2 whole items are answered, so part of an item may still be copied.
  if (count <= left / item_size) bytes = item_size * count;
  std::memcpy(buffer, stream->base + stream->position, bytes);
  stream->position += bytes;
  return static_cast<int64_t>(bytes / item_size);
}

uint16_t StreamReadU16(ImageMemStream* stream) {
  uint8_t bytes[2] = {0, 0};
  StreamRead(bytes, 1, 2, stream);
  return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t StreamReadU32(ImageMemStream* stream) {
  uint8_t bytes[4] = {0, 0, 0, 0};
  StreamRead(bytes, 1, 4, stream);
  return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The reader borrows `stream` without owning it. FreeByteReader leaves the stream open.
ImageByteReader* CreateByteReader(ImageMemStream* stream) {
  if (!stream) return nullptr;
  auto* reader = static_cast<ImageByteReader*>(ImageAlloc(sizeof(ImageByteReader)));
  if (!reader) return nullptr;
  reader->buffer = static_cast<uint8_t*>(ImageAlloc(kByteReaderBufferSize));
  if (!reader->buffer) {
    ImageFree(reader);
    return nullptr;
  }
  reader->stream = stream;
  return reader;
}

int NextByte(ImageByteReader* reader) {
  if (!reader) return -1;
  // The buffer is refilled only when it has been used up. A read that gets nothing means the end
  // of the data.
  if (reader->position >= reader->held) {
    const int64_t got = StreamRead(reader->buffer, 1, kByteReaderBufferSize, reader->stream);
    reader->position = 0;
    reader->held = got > 0 ? static_cast<size_t>(got) : 0;
    if (reader->held == 0) return -1;
  }
  return reader->buffer[reader->position++];
}

void FreeByteReader(ImageByteReader* reader) {
  if (!reader) return;
  ImageFree(reader->buffer);
  ImageFree(reader);
}

}  // namespace imagelib
