// The BMP reader: Windows and OS/2 bitmaps of 1, 4, 8 or 24 bits per pixel, uncompressed or
// run-length encoded (RLE8, RLE4). The result keeps the file's colours and depth.
#include <algorithm>
#include <climits>

#include "FormatTable.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

// This reader's own error codes, which BmpErrorText turns into text.
enum : int32_t {
  kBadPlanes = 300,
  kBadBitCount = 301,
  kBadHeaderSize = 302,
  kBadCompression = 303,
};

// Values of the info header's compression field. ReadBmpData rejects any value above kRle4, RLE8
// at any depth but 8, and RLE4 at any depth but 4.
enum : uint32_t { kUncompressed = 0, kRle8 = 1, kRle4 = 2 };

// Load state kept between the header, palette and data calls. info_header is false for a 12-byte
// core header, which carries no compression or colour count. x and y are the run decoder's cursor,
// with y counting rows in file order. end stops the decoder.
struct BmpState final : ImageReaderState {
  int64_t file_header_position = 0;
  bool info_header = false;
  uint32_t header_size = 0;
  uint32_t compression = kUncompressed;
  uint32_t colour_count = 0;
  uint32_t bits_offset = 0;
  bool first_call = false;
  bool top_down = false;
  uint64_t row_stride = 0;
  // Created on the first data call, only for run-length data; released when decoding ends or on a
  // final call.
  ImageByteReader* reader = nullptr;
  int64_t x = 0;
  int64_t y = 0;
  bool end = false;

  ~BmpState() override { FreeByteReader(reader); }
};

// Casts without a check, so it is valid only once ReadBmpHeader has stored a BmpState in
// info.reader.
BmpState& StateOf(ImageInfo& info) { return static_cast<BmpState&>(*info.reader); }

bool GoodBitCount(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24; }

void GetBmpInfo(ImageFormatInfo& info) { GetFormatInfo(FormatBmp, info); }

// The state reaches info only when the header is accepted, so every early return discards it.
int32_t ReadBmpHeader(const char16_t*, ImageMemStream* stream, ImageInfo& info, uint32_t) {
  auto state = std::make_unique<BmpState>();
  StreamSeek(stream, 0, 0);
  uint16_t word = StreamReadU16(stream);
  if (word == 0x4142) {  // an OS/2 bitmap array: its first bitmap follows the 14-byte array header
    StreamSeek(stream, 12, 1);
    word = StreamReadU16(stream);
  }
  if (word != 0x4D42) return IMAGE_BAD_SIGNATURE;
  // The position of the 'BM' signature; the palette is found 14 bytes past it, plus the header
  // size.
  state->file_header_position = StreamTell(stream) - 2;
  // Skips the file size and the two reserved words.
  StreamSeek(stream, 8, 1);
  state->bits_offset = StreamReadU32(stream);
  state->header_size = StreamReadU32(stream);
  const uint32_t size = state->header_size;

  int64_t width = 0, height = 0;
  uint32_t planes = 0, bits = 0;
  // A 12-byte core header holds 16-bit width and height, so it can never be top-down.
  if (size == 12) {
    width = StreamReadU16(stream);
    height = StreamReadU16(stream);
    planes = StreamReadU16(stream);
    bits = StreamReadU16(stream);
  } else {
    // Accepts multiples of 4 from 16 to 64, plus 42 and 46.
    if (!((size >= 16 && size <= 64 && size % 4 == 0) || size == 42 || size == 46)) return kBadHeaderSize;
    // The fields are signed here, so 0xFFFFFF00 reads as -256, a top-down image 256 rows high.
    width = static_cast<int32_t>(StreamReadU32(stream));
    height = static_cast<int32_t>(StreamReadU32(stream));
    planes = StreamReadU16(stream);
    bits = StreamReadU16(stream);
    uint32_t colours_used = 0;
    // A 16-byte header ends at the bit count, which leaves the image uncompressed.
    if (size > 16) state->compression = StreamReadU32(stream);
    // Only a header longer than 32 bytes reaches the colours-used field at offset 32.
    if (size > 32) {
      StreamSeek(stream, 12, 1);  // image size, horizontal and vertical resolution
      colours_used = StreamReadU32(stream);
    }
    // Zero colours used means the full table for the depth: 256 at 8 bits, 16 at 4 bits, none at
    // 24 bits.
    state->colour_count = colours_used ? colours_used : (bits <= 8 ? 1u << bits : 0);
    state->info_header = true;
  }
  // Rows stored top-down have a negative height; they are turned over after reading.
  if (height < 0) {
    state->top_down = true;
    height = -height;
  }
  // Negating a height of INT_MIN gives 2147483648, which the INT_MAX test rejects.
  if (width <= 0 || height <= 0 || height > INT_MAX) return IMAGE_BMP_ZERO_SIZE;
  if (planes != 1) return kBadPlanes;
  if (!GoodBitCount(bits)) return kBadBitCount;
  if (!state->info_header) state->colour_count = bits <= 8 ? 1u << bits : 0;
  info.width = static_cast<int32_t>(width);
  info.height = static_cast<int32_t>(height);
  info.bits_per_pixel = static_cast<int32_t>(bits);
  info.reader = std::move(state);
  return 0;
}

// Sets first_call so that the next data call starts the load. Reads at most 256 entries, stored
// blue first and swapped into Rgb. Entries are 4 bytes after an info header and 3 after a core
// header. A short file leaves the missing entries black, because the buffer starts zeroed.
int32_t ReadBmpPalette(ImageMemStream* stream, ImageInfo& info, Rgb palette[256]) {
  BmpState& state = StateOf(info);
  state.first_call = true;
  if (info.bits_per_pixel > 8) return 0;
  const uint32_t entry_size = state.info_header ? 4 : 3;
  const uint32_t count = std::min<uint32_t>(state.colour_count, 256);
  // The table is found right after the headers; bits_offset plays no part in finding it.
  StreamSeek(stream, state.file_header_position + 14 + (state.info_header ? state.header_size : 12), 0);
  uint8_t entries[256 * 4] = {};
  StreamRead(entries, entry_size, count, stream);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = entries + i * entry_size;
    palette[i] = Rgb{e[2], e[1], e[0]};
  }
  return 0;
}

// Swaps rows from the outside in. For a height of 5, rows 0 and 4 swap, then rows 1 and 3, and row
// 2 stays. The header guarantees a height of at least 1, so height - 1 cannot wrap.
void TurnOver(SerialImageContext& load, uint64_t stride) {
  const uint64_t height = static_cast<uint64_t>(load.info.height);
  for (uint64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(load.pixels + top * stride, load.pixels + (top + 1) * stride, load.pixels + bottom * stride);
}

// Rows done, as a share from 0 to 100. When IMAGE_OPT_REDUCE is set and the depth is not 4, the
// figure is halved.
int32_t Percent(const SerialImageContext& load, int64_t rows_done) {
  int32_t percent = static_cast<int32_t>(std::min<int64_t>(rows_done, load.info.height) * 100 / load.info.height);
  if ((load.options & IMAGE_OPT_REDUCE) && load.info.bits_per_pixel != 4) percent /= 2;
  return percent;
}

// Reads every row in one step. The read is capped at pixel_bytes, so it never writes past the
// buffer.
int32_t ReadWhole(SerialImageContext& load, BmpState& state) {
  StreamSeek(load.stream, state.bits_offset, 0);
  const uint64_t bytes = std::min(state.row_stride * static_cast<uint64_t>(load.info.height), load.pixel_bytes);
  // A file that ends early leaves the rest of the image 0.
  StreamRead(load.pixels, 1, static_cast<size_t>(bytes), load.stream);
  if (state.top_down) TurnOver(load, state.row_stride);
  load.info.percent = Percent(load, load.info.height);
  return IMAGE_FINISHED;
}

// Writes only inside the image but always advances x, so pixels past the row's end are dropped
// rather than wrapped. In 4-bit rows, an even x takes the high nibble.
void PutPixel(SerialImageContext& load, BmpState& state, int value) {
  if (state.x < load.info.width && state.y < load.info.height) {
    uint8_t* row = load.pixels + state.row_stride * static_cast<uint64_t>(state.y);
    if (load.info.bits_per_pixel == 8) {
      row[state.x] = static_cast<uint8_t>(value);
    } else {
      uint8_t& byte = row[state.x / 2];
      byte = (state.x % 2 == 0) ? static_cast<uint8_t>((byte & 0x0F) | (value << 4))
                                : static_cast<uint8_t>((byte & 0xF0) | (value & 0x0F));
    }
  }
  ++state.x;
}

// Decodes run-length codes until lines-per-step rows are done, the end-of-bitmap code is met,
// the data run out or every row is written.
int32_t DecodeRuns(SerialImageContext& load, BmpState& state) {
  const bool rle4 = state.compression == kRle4;
  const int64_t stop_row = state.y + load.lines_per_step;
  while (!state.end && state.y < load.info.height && state.y < stop_row) {
    // Each code is a pair of bytes; a missing byte ends decoding as the end-of-bitmap code would.
    const int first = NextByte(state.reader);
    const int second = NextByte(state.reader);
    if (first < 0 || second < 0) {
      state.end = true;
    } else if (first > 0) {
      for (int i = 0; i < first; ++i)
        PutPixel(load, state, rle4 ? ((i % 2 == 0) ? second >> 4 : second & 0x0F) : second);
    } else if (second == 0) {
      ++state.y;
      state.x = 0;
    } else if (second == 1) {
      state.end = true;
    } else if (second == 2) {
      const int dx = NextByte(state.reader);
      const int dy = NextByte(state.reader);
      if (dx < 0 || dy < 0) {
        state.end = true;
      } else {
        state.x += dx;
        state.y += dy;
      }
    } else {
      // RLE4 packs two pixels in each literal byte. A 5-pixel run therefore takes 3 bytes, and the
      // 2*i+1 test skips the unused last nibble.
      const int bytes = rle4 ? (second + 1) / 2 : second;
      for (int i = 0; i < bytes && !state.end; ++i) {
        const int value = NextByte(state.reader);
        if (value < 0) {
          state.end = true;
        } else if (!rle4) {
          PutPixel(load, state, value);
        } else {
          PutPixel(load, state, value >> 4);
          if (2 * i + 1 < second) PutPixel(load, state, value & 0x0F);
        }
      }
      if (bytes % 2 == 1 && !state.end) NextByte(state.reader);  // runs are padded to a 16-bit boundary
    }
  }
  // Reaching the last row ends decoding even without an end code.
  if (state.y >= load.info.height) state.end = true;
  load.info.percent = Percent(load, state.y);
  if (!state.end) return IMAGE_STEP_DONE;
  FreeByteReader(state.reader);
  state.reader = nullptr;
  // Rows are written in file order, so a top-down image is turned over only after its last run.
  if (state.top_down) TurnOver(load, state.row_stride);
  return IMAGE_FINISHED;
}

// A final call stops the load early and reports it finished with whatever rows were written. The
// first call after ReadBmpPalette sets the stride and the cursor. Core-header and uncompressed
// bitmaps are then read whole in that same call.
int32_t ReadBmpData(SerialImageContext& load, bool final) {
  BmpState& state = StateOf(load.info);
  if (final) {
    state.end = true;
    FreeByteReader(state.reader);
    state.reader = nullptr;
    return IMAGE_FINISHED;
  }
  if (state.first_call) {
    state.first_call = false;
    state.row_stride =
        DibStride(static_cast<uint64_t>(load.info.width), static_cast<uint64_t>(load.info.bits_per_pixel));
    state.x = state.y = 0;
    state.end = false;
    if (!state.info_header) return ReadWhole(load, state);
    const int32_t bits = load.info.bits_per_pixel;
    // Each run-length scheme is defined for one depth only.
    if (state.compression > kRle4 || (state.compression == kRle8 && bits != 8) ||
        (state.compression == kRle4 && bits != 4))
      return kBadCompression;
    if (state.compression == kUncompressed) return ReadWhole(load, state);
    StreamSeek(load.stream, state.bits_offset, 0);
    state.reader = CreateByteReader(load.stream);
    if (!state.reader) return IMAGE_NO_MEMORY;
  }
  // Later calls on an uncompressed load, or on one whose decoding has ended, report it finished.
  if (state.compression == kUncompressed || !state.reader) return IMAGE_FINISHED;
  return DecodeRuns(load, state);
}

// Returns the text for this reader's codes and nullptr for any other code.
const char16_t* BmpErrorText(int32_t code) {
  switch (code) {
    case kBadPlanes: return u"Number of bitmap planes is not 1";
    case kBadBitCount: return u"Bit count not 1, 4, 8 or 24";
    case kBadHeaderSize: return u"cbFix bad";
    case kBadCompression: return u"Compression type not uncompressed, RLE4 or RLE8";
    case 304: return u"Less bitmaps in file than index requested";
    default: return nullptr;
  }
}

}  // namespace

// The handler's entries: format info, header, palette, data and error text.
const ImageFormatHandler kBmpHandler = {GetBmpInfo, ReadBmpHeader, ReadBmpPalette, ReadBmpData, BmpErrorText};

}  // namespace imagelib
