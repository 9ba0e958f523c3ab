// The GIF reader: GIF87a and GIF89a, the first image as a still picture (placed on its logical
// screen, optionally with a side-by-side mask), or with option 0x100000 every block of the file
// for an animation. Also the export ImageCountGIFFrames.
#include "GifReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "FormatTable.h"
#include "Pipeline.h"

namespace imagelib {
namespace {

// kScreen is the kind this reader gives its own screen block, not an introducer found in the file.
constexpr uint8_t kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B, kScreen = 0xFF;
constexpr uint8_t kGraphicControl = 0xF9;

// A static_cast, valid only after ReadGifHeader has stored a GifState in info.reader.
GifState& StateOf(ImageInfo& info) { return static_cast<GifState&>(*info.reader); }

// Answers 0 to 255, or -1 at the end of the stream, so callers can tell a zero byte from a failed
// read.
int ReadByte(ImageMemStream* stream) {
  uint8_t byte;
  return StreamRead(&byte, 1, 1, stream) == 1 ? byte : -1;
}

int32_t ReadColours(ImageMemStream* stream, Rgb colours[256], int32_t bits) {
  uint8_t bytes[768];
  // A table of 2^bits entries takes three bytes per entry. bits is at most 8, so the most read is
  // 768 bytes, the size of the buffer; entries past the table are zeroed.
  const size_t count = size_t{3} << bits;
  if (StreamRead(bytes, 1, count, stream) != static_cast<int64_t>(count)) return IMAGE_READ_ERROR;
  std::memset(colours, 0, sizeof(Rgb) * 256);
  for (size_t i = 0; i < count / 3; ++i) colours[i] = Rgb{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return 0;
}

// Passes over sub-blocks up to the zero-length one; false when one is cut short.
bool SkipSubBlocks(ImageMemStream* stream) {
  for (;;) {
    const int length = ReadByte(stream);
    if (length < 0) return false;
    if (length == 0) return true;
    // The remaining size is checked before seeking, so a length running past the end fails rather
    // than moving beyond the data.
    if (stream->size - stream->position < static_cast<size_t>(length)) return false;
    StreamSeek(stream, length, 1);
  }
}

// Rounds a table size to the DIB depths 1, 4 or 8; for example, 2 or 3 bits give 4, and 5 to 7
// give 8.
int32_t RoundedBits(int32_t bits) { return bits <= 1 ? 1 : bits <= 4 ? 4 : 8; }

int32_t ReadExtension(ImageMemStream* stream, GifState& state, GifBlock* block, uint32_t options) {
  const int label = ReadByte(stream);
  if (label < 0) return IMAGE_READ_ERROR;
  // With a block (animation), every sub-block is kept. Without one, only a transparent graphic
  // control matters, and only when the mask or report options ask for it.
  if (block) block->label = static_cast<uint8_t>(label);
  const bool look_for_transparency = (options & (IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_REPORT_TRANSPARENT)) != 0;
  for (bool first = true;; first = false) {
    const int length = ReadByte(stream);
    if (length < 0) return IMAGE_READ_ERROR;
    if (length == 0) return 0;
    uint8_t bytes[255];
    if (StreamRead(bytes, 1, static_cast<size_t>(length), stream) != length) return IMAGE_READ_ERROR;
    // The graphic control's data are its first sub-block, four bytes long.
    const bool control = first && label == kGraphicControl && length >= 4;
    if (block) {
      block->sub_blocks.emplace_back(bytes, bytes + length);
      // In animation only the flag is noted here; DecodeGifFrames reads the index from the stored
      // sub-block.
      if (control && (bytes[0] & 1)) state.transparent = true;
    } else if (control && look_for_transparency && (bytes[0] & 1)) {
      // Any later transparent graphic control met before the first image overwrites this index.
      state.transparent = true;
      state.transparent_index = bytes[3];
    }
  }
}

int32_t ReadImageDescriptor(ImageMemStream* stream, GifState& state, GifBlock* block, ImageInfo& info) {
  uint8_t d[9];
  if (StreamRead(d, 1, 9, stream) != 9) return IMAGE_READ_ERROR;
  // The nine bytes are left, top, width and height as little-endian 16-bit values, then a packed
  // byte: 0x80 for a local table, 0x40 for interlace, and its low three bits for the table size.
  const int32_t left = d[0] | d[1] << 8, top = d[2] | d[3] << 8;
  const int32_t width = d[4] | d[5] << 8, height = d[6] | d[7] << 8;
  const uint8_t packed = d[8];
  state.interlace = (packed & 0x40) != 0;
  const int32_t local_bits = (packed & 7) + 1;
  if (block) {
    block->left = left;
    block->top = top;
    block->width = width;
    block->height = height;
    block->background_or_interlace = state.interlace ? 1 : 0;
    // Without a local table, the frame uses the rounded global depth.
    block->colour_bits = state.global_bits;
    // The animation's reported size grows from the screen size to hold the largest image.
    info.width = std::max(info.width, width);
    info.height = std::max(info.height, height);
    if (packed & 0x80) {
      block->local_table = true;
      block->colour_bits = local_bits;
      return ReadColours(stream, block->colours, local_bits);
    }
    return 0;
  }
  ScreenPlacement& screen = info.screen;
  // For a still picture, info.width and height still hold the screen size from the header. They
  // become the placement's screen and are then replaced by the image's own size.
  screen.screen_width = info.width;
  screen.screen_height = info.height;
  screen.left = left;
  screen.top = top;
  info.width = width;
  info.height = height;
  const bool covers = left == 0 && top == 0 && width >= screen.screen_width && height >= screen.screen_height;
  const bool fits = left + width <= screen.screen_width && top + height <= screen.screen_height;
  // Placement is on only when the image is smaller than the screen and lies inside it. A 50x50
  // image at (10, 10) on a 200x100 screen turns it on; a full-screen image at (0, 0), or one at
  // (180, 0) that overhangs, leaves it off.
  screen.on = !covers && fits;
  if (packed & 0x80) {
    // A local table replaces both the global colours and their size for the still picture.
    state.colour_bits = local_bits;
    return ReadColours(stream, state.colours, local_bits);
  }
  return 0;
}

int32_t ReadGifHeader(const char16_t*, ImageMemStream* stream, ImageInfo& info, uint32_t options) {
  // The state stays local until the whole header is read, so a failure leaves info.reader
  // untouched.
  auto owned = std::make_unique<GifState>();
  GifState& state = *owned;
  StreamSeek(stream, 0, 0);
  char signature[6];
  if (StreamRead(signature, 1, 6, stream) != 6) return IMAGE_READ_ERROR;
  if (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0) return IMAGE_BAD_SIGNATURE;
  uint8_t s[7];
  if (StreamRead(s, 1, 7, stream) != 7) return IMAGE_READ_ERROR;
  const int32_t screen_width = s[0] | s[1] << 8, screen_height = s[2] | s[3] << 8;
  state.colour_bits = (s[4] & 7) + 1;
  if (s[4] & 0x80) {
    if (int32_t answer = ReadColours(stream, state.colours, state.colour_bits); answer != 0) return answer;
  } else {
    state.colours[1] = Rgb{255, 255, 255};
  }
  info.width = screen_width;
  info.height = screen_height;
  info.screen.background = s[5];
  // global_bits is the rounded depth used by image blocks without a local table, while colour_bits
  // keeps the exact size for the palette.
  state.global_bits = RoundedBits(state.colour_bits);

  const bool animation = (options & IMAGE_OPT_GIF_ANIMATION) != 0;
  // In animation the logical screen becomes the first block, with its background index in the
  // field that image blocks use for interlace.
  if (animation) {
    auto screen = std::make_unique<GifBlock>();
    screen->kind = kScreen;
    screen->width = screen_width;
    screen->height = screen_height;
    screen->background_or_interlace = s[5];
    screen->colour_bits = state.global_bits;
    state.blocks.push_back(std::move(screen));
  }
  for (bool done = false; !done;) {
    const int introducer = ReadByte(stream);
    if (introducer < 0) return IMAGE_READ_ERROR;
    GifBlock* block = nullptr;
    // Only extensions, images and the trailer get blocks; any other byte is passed over and the
    // next one read as an introducer.
    if (animation && (introducer == kExtension || introducer == kImage || introducer == kTrailer)) {
      state.blocks.push_back(std::make_unique<GifBlock>());
      block = state.blocks.back().get();
      block->kind = static_cast<uint8_t>(introducer);
    }
    if (introducer == kExtension) {
      if (int32_t answer = ReadExtension(stream, state, block, options); answer != 0) return answer;
    } else if (introducer == kImage) {
      if (int32_t answer = ReadImageDescriptor(stream, state, block, info); answer != 0) return answer;
      if (!animation) break;  // the stream stands at the image's code-size byte
      // data_position points at the code-size byte that DecodeFrame seeks back to. The data are
      // skipped now so the scan reaches the next block.
      block->data_position = stream->position;
      if (ReadByte(stream) < 0 || !SkipSubBlocks(stream)) return IMAGE_READ_ERROR;
      done = (options & IMAGE_OPT_GIF_FIRST_IMAGE_ONLY) != 0;
    } else if (introducer == kTrailer) {
      // A still picture needs an image descriptor before the trailer.
      if (!animation) return kGifNoImage;
      done = true;
    }
  }
  if (state.colour_bits < 1 || state.colour_bits > 8) return kGifBadBitsPerPixel;
  info.bits_per_pixel = 8;
  // Checked after the whole scan, so in animation a transparent graphic control anywhere in the
  // file doubles the widths.
  if (state.transparent && (options & IMAGE_OPT_TRANSPARENCY_MASK)) {
    // Room for the mask half.
    info.width *= 2;
    info.screen.screen_width *= 2;
  }
  info.reader = std::move(owned);
  return 0;
}

int32_t ReadGifPalette(ImageMemStream*, ImageInfo& info, Rgb palette[256]) {
  GifState& state = StateOf(info);
  // Entries beyond the table are grey, and the table's exact size, not the rounded depth, decides
  // how many are copied.
  std::fill(palette, palette + 256, Rgb{128, 128, 128});
  std::copy(state.colours, state.colours + (1 << state.colour_bits), palette);
  // Tells ReadGifData to set up decoding on its next call.
  state.first_call = true;
  return 0;
}

void Release(GifState& state) {
  state.decoder.reset();
  state.data = {};
  state.row = {};
}

int32_t StartFirstImage(SerialImageContext& load, GifState& state) {
  state.decoder.reset(new (std::nothrow) GifLzwDecoder);
  if (!state.decoder) return IMAGE_NO_MEMORY;
  // This is the code-size byte the header scan stopped in front of.
  const int code_size = [&] {
    uint8_t byte;
    return StreamRead(&byte, 1, 1, load.stream) == 1 ? int{byte} : -1;
  }();
  if (code_size < 0) return IMAGE_READ_ERROR;
  if (code_size < GifLzwDecoder::kMinCodeSizeLow || code_size > GifLzwDecoder::kMinCodeSizeHigh) return kGifBadCodeSize;
  // All sub-blocks are joined before decoding, and the decoder keeps a pointer into state.data
  // until Release.
  GatherGifData(load.stream, state.data);
  state.decoder->Start(code_size, state.data.data(), state.data.size());

  GifPixelTarget& target = state.target;
  target = GifPixelTarget{};
  target.width = load.info.width;
  if (state.transparent && (load.options & IMAGE_OPT_TRANSPARENCY_MASK)) {
    load.transparent_index = state.transparent_index;
    // The mask colours are prepared in load.palette itself, so the edited black, white and
    // transparent entries reach the output palette.
    const GifMaskEntries entries = PrepareMaskColours(load.palette, state.colour_bits, state.transparent_index);
    if (entries.needs24_bits) load.options |= IMAGE_OPT_CLEAN_MASK_24;
    target.masked = true;
    target.transparent = state.transparent_index;
    target.black = entries.black;
    target.white = entries.white;
    // ReadGifHeader doubled info.width, so half of it is the image width and the mask begins
    // there. The row buffer holds each decoded row before it is split into both halves.
    target.mask_offset = load.info.width / 2;
    target.width = load.info.width / 2;
    state.row.resize(static_cast<size_t>(target.width));
  } else {
    // Without a mask the option is dropped for later stages, and reporting survives only when the
    // image has a transparent colour.
    load.options &= ~uint32_t{IMAGE_OPT_TRANSPARENCY_MASK};
    if (!state.transparent)
      load.options &= ~uint32_t{IMAGE_OPT_REPORT_TRANSPARENT};
    else if (load.options & IMAGE_OPT_REPORT_TRANSPARENT)
      load.transparent_index = state.transparent_index;
  }
  target.pixels = load.pixels;
  target.stride = load.row_stride;
  target.height = load.info.height;
  target.interlaced = state.interlace;
  target.pixel_mask = static_cast<uint8_t>((1u << state.colour_bits) - 1);
  // The counters live in state because rows arrive over several calls.
  state.rows_done = state.pass = state.current_row = 0;
  return 0;
}

int32_t ReadGifData(SerialImageContext& load, bool final) {
  GifState& state = StateOf(load.info);
  if (final) {
    Release(state);
    return IMAGE_FINISHED;
  }
  if (load.options & IMAGE_OPT_GIF_ANIMATION) {
    // In animation, every frame is decoded on the first call, and later calls only report
    // completion.
    if (!state.first_call) return IMAGE_FINISHED;
    state.first_call = false;
    return DecodeGifFrames(load, state);
  }
  if (state.first_call) {
    state.first_call = false;
    if (int32_t answer = StartFirstImage(load, state); answer != 0) return answer;
  }
  if (!state.decoder) return IMAGE_FINISHED;
  DecodeGifRows(*state.decoder, state.target, state.row, state.rows_done, state.pass, state.current_row,
                load.lines_per_step);
  // Progress is rows done over the height: 50 of 200 rows gives 25, halved to 12 under
  // IMAGE_OPT_REDUCE. The max guards against a zero height.
  int32_t percent = static_cast<int32_t>(int64_t{state.rows_done} * 100 / std::max(load.info.height, 1));
  if (load.options & IMAGE_OPT_REDUCE) percent /= 2;
  load.info.percent = percent;
  // A stopped decoder ends the image early, and rows it never reached stay as they are.
  const bool done = state.rows_done >= load.info.height || state.decoder->Stopped() != GifLzwDecoder::Stop::None;
  return done ? IMAGE_FINISHED : IMAGE_STEP_DONE;
}

// Gives texts for the GIF-specific codes only; any other code gets null.
const char16_t* GifErrorText(int32_t code) {
  switch (code) {
    case kGifBadBitsPerPixel: return u"Bad bits per pixel";
    case kGifNoImage: return u"Terminator found before requested image descriptor";
    case kGifBadCodeSize: return u"Code size not in range 2 to 9";
    case kGifCorrupt: return u"Encoded data is corrupt";
    default: return nullptr;
  }
}

void GetGifInfo(ImageFormatInfo& info) { GetFormatInfo(FormatGif, info); }

}  // namespace

// Joins data sub-blocks until the zero-length one or the end of the stream, leaving the stream
// just after the last byte taken.
void GatherGifData(ImageMemStream* stream, std::vector<uint8_t>& data) {
  data.clear();
  for (;;) {
    const int length = ReadByte(stream);
    // Length 0 is the terminator and -1 the end of the stream; both end the gathering.
    if (length <= 0) return;
    // A sub-block cut short by the end of the file still gives the bytes it has.
    const size_t take = std::min(static_cast<size_t>(length), stream->size - stream->position);
    data.insert(data.end(), stream->base + stream->position, stream->base + stream->position + take);
    StreamSeek(stream, static_cast<int64_t>(take), 1);
    if (take < static_cast<size_t>(length)) return;
  }
}

int32_t DecodeGifRows(GifLzwDecoder& decoder, GifPixelTarget& t, std::vector<uint8_t>& row_buffer, int32_t& rows_done,
                      int32_t& pass, int32_t& current_row, int32_t rows) {
  // Interlaced rows arrive in four passes: rows 0, 8, 16 and so on, then 4, 12 and so on, then 2,
  // 6 and so on, then the odd rows.
  static constexpr int32_t kPassStart[4] = {0, 4, 2, 1};
  static constexpr int32_t kPassStep[4] = {8, 8, 4, 2};
  const size_t width = static_cast<size_t>(t.width);
  int32_t written = 0;
  while (written < rows && rows_done < t.height) {
    // DIBs are bottom-up, so picture row r lands at buffer row height - r - 1.
    uint8_t* destination = t.pixels + static_cast<uint64_t>(t.height - current_row - 1) * t.stride;
    uint8_t* decoded = t.masked ? row_buffer.data() : destination;
    const size_t n = decoder.Decode(decoded, width);
    if (t.masked) {
      uint8_t* mask_half = destination + t.mask_offset;
      for (size_t x = 0; x < n; ++x) {
        // Bits above the table size are dropped. A transparent pixel becomes black in the image
        // half and white in the mask; any other pixel keeps its index and gets black in the mask.
        const uint8_t value = decoded[x] & t.pixel_mask;
        const bool clear = value == t.transparent;
        destination[x] = clear ? t.black : value;
        mask_half[x] = clear ? t.white : t.black;
      }
    } else if (t.pixel_mask != 0xFF) {
      for (size_t x = 0; x < n; ++x) destination[x] &= t.pixel_mask;
    }
    if (n < width) break;  // the data have ended; the rest stays index 0
    // A short row is not counted, so rows_done stays below the height and callers learn of the end
    // from the decoder's stop.
    ++rows_done;
    ++written;
    if (!t.interlaced) {
      ++current_row;
    } else {
      // When a step passes the last row, the loop moves to later passes until one starts inside
      // the picture. A height of 10 gives 0, 8, 4, 2, 6, 1, 3, 5, 7, 9; a height of 3 skips pass 1
      // and gives 0, 2, 1.
      current_row += kPassStep[pass];
      while (current_row >= t.height && pass < 3) current_row = kPassStart[++pass];
    }
  }
  return written;
}

const ImageFormatHandler kGifHandler = {GetGifInfo, ReadGifHeader, ReadGifPalette, ReadGifData, GifErrorText};

// Walks the block structure without decoding and counts image descriptors. count is set only on
// reaching the trailer, so any read error, a missing trailer included, leaves it 0.
int32_t CountGifFrames(ImageMemStream* stream, int32_t& count) {
  count = 0;
  char signature[6];
  if (StreamRead(signature, 1, 6, stream) != 6) return IMAGE_READ_ERROR;
  if (std::memcmp(signature, "GIF87a", 6) != 0 && std::memcmp(signature, "GIF89a", 6) != 0) return IMAGE_BAD_SIGNATURE;
  uint8_t s[7];
  if (StreamRead(s, 1, 7, stream) != 7) return IMAGE_READ_ERROR;
  const auto skip_table = [stream](uint8_t packed) {
    // A set 0x80 bit means 3 << (size + 1) bytes of colours follow; the remaining size is checked
    // before skipping them.
    const size_t bytes = (packed & 0x80) ? size_t{3} << ((packed & 7) + 1) : 0;
    if (stream->size - stream->position < bytes) return false;
    StreamSeek(stream, static_cast<int64_t>(bytes), 1);
    return true;
  };
  if (!skip_table(s[4])) return IMAGE_READ_ERROR;
  int32_t frames = 0;
  for (;;) {
    const int introducer = ReadByte(stream);
    if (introducer < 0) return IMAGE_READ_ERROR;
    if (introducer == kExtension) {
      // Reads the label byte, then skips the extension's sub-blocks.
      if (ReadByte(stream) < 0 || !SkipSubBlocks(stream)) return IMAGE_READ_ERROR;
    } else if (introducer == kImage) {
      uint8_t d[9];
      if (StreamRead(d, 1, 9, stream) != 9 || !skip_table(d[8]) || ReadByte(stream) < 0 || !SkipSubBlocks(stream))
        return IMAGE_READ_ERROR;
      ++frames;
    } else if (introducer == kTrailer) {
      count = frames;
      return 0;
    }
  }
}

}  // namespace imagelib

extern "C" int32_t ImageCountGIFFrames(const char16_t* file_name, int32_t* count) {
  int32_t frames = 0;
  // count is zeroed first, so a file that cannot be opened reports 0 frames; the stream is closed
  // before the answer returns.
  if (count) *count = 0;
  imagelib::ImageMemStream* stream = imagelib::OpenImageStream(file_name, nullptr, 0);
  if (!stream) return IMAGE_CANNOT_OPEN;
  const int32_t answer = imagelib::CountGifFrames(stream, frames);
  imagelib::CloseImageStream(stream);
  if (count) *count = frames;
  return answer;
}
