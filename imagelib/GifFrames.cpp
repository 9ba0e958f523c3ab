// The GIF animation path: every image decoded into a DIB and LOGPALETTE of its own, and the
// block list turned into the GifBlockRecord array that the animation player walks.
#include <algorithm>
#include <cstring>
#include <new>

#include "GifReader.h"
#include "GlobalMemory.h"
#include "Pipeline.h"

namespace imagelib {
namespace {

// kScreen is not read from the file. It is the kind given to the block made for the logical screen
// descriptor. It shares its value with the application label, which is compared only against
// block.label, never block.kind.
constexpr uint8_t kExtension = 0x21, kImage = 0x2C, kScreen = 0xFF;
constexpr uint8_t kGraphicControl = 0xF9, kApplication = 0xFF;

// True only when the first sub-block holds the four bytes the callers index: flags at byte 0, a
// little-endian delay at bytes 1 and 2, and the transparent index at byte 3.
bool IsGraphicControl(const GifBlock& block) {
  return block.kind == kExtension && block.label == kGraphicControl && !block.sub_blocks.empty() &&
         block.sub_blocks[0].size() >= 4;
}

// A loop count lives in the second sub-block of an application extension: 1, then 16 bits.
bool IsLoop(const GifBlock& block) {
  return block.kind == kExtension && block.label == kApplication && block.sub_blocks.size() >= 2 &&
         block.sub_blocks[1].size() >= 3 && block.sub_blocks[1][0] == 1;
}

// Fills a value-initialised BITMAPINFOHEADER, so compression and resolution stay zero, then copies
// it to the start of the locked DIB.
void WriteFrameHeader(uint8_t* dib, int32_t width, int32_t height, uint16_t bits, uint64_t size_image) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = bits;
  header.biSizeImage = static_cast<uint32_t>(size_image);
  std::memcpy(dib, &header, sizeof header);
}

// Writes the same count colours twice: as RGBQUADs (blue, green, red) right after the header, and
// as PALETTEENTRYs (red, green, blue) in the logical palette.
void WriteFrameColours(uint8_t* dib, LOGPALETTE* palette, const Rgb colours[256], int count) {
  auto* quads = reinterpret_cast<RGBQUAD*>(dib + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < count; ++i) {
    quads[i] = RGBQUAD{colours[i].blue, colours[i].green, colours[i].red, 0};
    palette->palPalEntry[i] = PALETTEENTRY{colours[i].red, colours[i].green, colours[i].blue, 0};
  }
  palette->palVersion = 0x300;
  palette->palNumEntries = static_cast<uint16_t>(count);
}

// A masked frame whose table could not give a pure white: like the still picture, it becomes
// 24 bits, and every mask pixel that is not pure black or white turns white.
int32_t CleanFrameMaskTo24Bits(GifBlock& block, const Rgb colours[256], int32_t image_width, uint64_t& total) {
  // block.width was already doubled by DecodeFrame, so width spans both halves and image_width
  // marks where the mask half starts. For example, a 40-pixel image gives width 80 and cleans x
  // from 40 to 79.
  const int32_t width = block.width, height = block.height;
  const uint64_t stride8 = DibStride(static_cast<uint64_t>(width), 8);
  const uint64_t stride24 = DibStride(static_cast<uint64_t>(width), 24);
  const uint64_t bytes = IMAGELIB_DIB_BITS_OFFSET + stride24 * static_cast<uint64_t>(height);
  total += bytes;
  // The 24-bit copy joins the same running total as the frames, and the 8-bit DIB it replaces
  // stays counted even though it is freed below.
  if (total > MaxImageBytes()) return IMAGE_NO_MEMORY;
  HGLOBAL dib24 = GlobalAllocZeroed(bytes);
  if (!dib24) return IMAGE_NO_MEMORY;
  const auto* in = static_cast<const uint8_t*>(ImageGlobalLock(block.dib)) + IMAGELIB_DIB_BITS_OFFSET;
  auto* out = static_cast<uint8_t*>(ImageGlobalLock(dib24));
  WriteFrameHeader(out, width, height, 24, stride24 * static_cast<uint64_t>(height));
  out += IMAGELIB_DIB_BITS_OFFSET;
  // Row y of each buffer is the same picture row, so converting row by row keeps the bottom-up
  // order unchanged.
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* from = in + stride8 * static_cast<uint64_t>(y);
    uint8_t* to = out + stride24 * static_cast<uint64_t>(y);
    for (int32_t x = 0; x < width; ++x) {
      Rgb c = colours[from[x]];
      // A colour is clean when all three channels are 0 or all are 255. Only the mask half is
      // forced white; the image half keeps its colours.
      const bool clean = (c.red == 0 || c.red == 255) && c.green == c.red && c.blue == c.red;
      if (x >= image_width && !clean) c = Rgb{255, 255, 255};
      to[x * 3] = c.blue;
      to[x * 3 + 1] = c.green;
      to[x * 3 + 2] = c.red;
    }
  }
  ImageGlobalUnlock(dib24);
  ImageGlobalUnlock(block.dib);
  // The 8-bit DIB is freed and replaced, so the block holds a single pixel handle afterwards.
  ImageGlobalFree(block.dib);
  block.dib = dib24;
  // A 24-bit frame needs no colour table, so the logical palette is emptied to zero entries but
  // keeps its version.
  auto* palette = static_cast<LOGPALETTE*>(ImageGlobalLock(block.log_palette));
  *palette = LOGPALETTE{};
  palette->palVersion = 0x300;
  ImageGlobalUnlock(block.log_palette);
  return 0;
}

int32_t DecodeFrame(SerialImageContext& load, GifState& state, GifBlock& block, bool transparent,
                    uint8_t transparent_index, uint64_t& total) {
  // Seeks back to the code-size byte recorded during the header scan, so each frame is decoded
  // from its own data whatever the stream position was.
  StreamSeek(load.stream, static_cast<int64_t>(block.data_position), 0);
  uint8_t code_size;
  if (StreamRead(&code_size, 1, 1, load.stream) != 1) return IMAGE_READ_ERROR;
  if (code_size < GifLzwDecoder::kMinCodeSizeLow || code_size > GifLzwDecoder::kMinCodeSizeHigh) return kGifBadCodeSize;

  const bool masked = transparent && (load.options & IMAGE_OPT_TRANSPARENCY_MASK);
  const int32_t image_width = block.width;
  // A masked frame is twice as wide, with the picture on the left and the mask starting at
  // image_width.
  const int32_t dib_width = masked ? image_width * 2 : image_width;
  const uint64_t stride = DibStride(static_cast<uint64_t>(dib_width), 8);
  const uint64_t bytes = IMAGELIB_DIB_BITS_OFFSET + stride * static_cast<uint64_t>(block.height);
  // All frames together are held to the limit of one image, so that many small descriptors
  // cannot add up to more memory than one large picture may take.
  total += bytes + IMAGELIB_PALETTE_BLOCK_SIZE;
  if (total > MaxImageBytes()) return IMAGE_NO_MEMORY;
  block.dib = GlobalAllocZeroed(bytes);
  block.log_palette = GlobalAllocZeroed(IMAGELIB_PALETTE_BLOCK_SIZE);
  // On failure, any handle that was allocated stays in the block and is freed by ~GifBlock.
  if (!block.dib || !block.log_palette) return IMAGE_NO_MEMORY;
  // block.width is widened only after both allocations succeed, and this widened width is what the
  // block record later reports.
  if (masked) block.width = dib_width;

  Rgb colours[256];
  // Takes the local table if the image had one, else the global colours. They are copied because
  // PrepareMaskColours edits the entries it is given.
  std::copy(block.local_table ? block.colours : state.colours,
            (block.local_table ? block.colours : state.colours) + 256, colours);
  const int32_t bits = block.colour_bits;
  // bits is the local table's size or the rounded global one; for example, 3 gives 8 entries and a
  // pixel mask of 7.
  int count = 1 << bits;
  GifPixelTarget target;
  bool clean_in24_bits = false;
  if (masked) {
    const GifMaskEntries entries = PrepareMaskColours(colours, bits, transparent_index);
    clean_in24_bits = entries.needs24_bits;
    // load.options is shared by all frames, so one frame needing the 24-bit clean leaves the flag
    // set for the rest of the load.
    if (entries.used > count || clean_in24_bits) load.options |= IMAGE_OPT_CLEAN_MASK_24;
    // count becomes the entries left in use by the mask work, which can exceed 1 << bits when
    // black or white was appended.
    count = entries.used;
    target.masked = true;
    target.transparent = transparent_index;
    target.black = entries.black;
    target.white = entries.white;
    target.mask_offset = image_width;
  }
  // The colours are written after the mask's changes, so the frame shows the entries it uses.
  auto* dib = static_cast<uint8_t*>(ImageGlobalLock(block.dib));
  auto* palette = static_cast<LOGPALETTE*>(ImageGlobalLock(block.log_palette));
  WriteFrameHeader(dib, dib_width, block.height, 8, stride * static_cast<uint64_t>(block.height));
  WriteFrameColours(dib, palette, colours, count);

  GatherGifData(load.stream, state.data);
  // The decoder is made once and kept in state for later frames. Start resets its table and points
  // it at state.data, which must stay unchanged while decoding.
  if (!state.decoder) state.decoder.reset(new (std::nothrow) GifLzwDecoder);
  int32_t answer = 0;
  if (!state.decoder) {
    answer = IMAGE_NO_MEMORY;
  } else {
    state.decoder->Start(code_size, state.data.data(), state.data.size());
    target.pixels = dib + IMAGELIB_DIB_BITS_OFFSET;
    target.stride = stride;
    target.width = image_width;
    target.height = block.height;
    target.interlaced = block.background_or_interlace != 0;
    target.pixel_mask = static_cast<uint8_t>((1u << bits) - 1);
    state.row.resize(static_cast<size_t>(image_width));
    // The row counters are local, so the whole frame, all interlace passes included, is decoded in
    // this one call. Rows the data never reach stay index 0 from the zeroed allocation.
    int32_t rows_done = 0, pass = 0, current_row = 0;
    DecodeGifRows(*state.decoder, target, state.row, rows_done, pass, current_row, block.height);
  }
  ImageGlobalUnlock(block.dib);
  ImageGlobalUnlock(block.log_palette);
  // The clean runs only after both unlocks, because it locks and frees block.dib itself.
  if (answer == 0 && clean_in24_bits) answer = CleanFrameMaskTo24Bits(block, colours, image_width, total);
  return answer;
}

}  // namespace

// Frees whatever handles the block still owns; BuildGifBlockRecords nulls the ones it hands over.
GifBlock::~GifBlock() {
  ImageGlobalFree(dib);
  ImageGlobalFree(log_palette);
}

int32_t DecodeGifFrames(SerialImageContext& load, GifState& state) {
  // These carry a graphic control's settings forward to the next image block; a later control
  // before the same image overwrites them.
  bool transparent = false;
  uint8_t transparent_index = 0;
  uint64_t total = 0;
  for (const auto& owned : state.blocks) {
    GifBlock& block = *owned;
    if (IsGraphicControl(block)) {
      transparent = (block.sub_blocks[0][0] & 1) != 0;
      transparent_index = block.sub_blocks[0][3];
    }
    // The screen block, extensions and the trailer have no pixels to decode.
    if (block.kind != kImage) continue;
    if (int32_t answer = DecodeFrame(load, state, block, transparent, transparent_index, total); answer != 0)
      return answer;
    // A graphic control extension governs the one image that follows it.
    transparent = false;
  }
  state.data = {};
  state.row = {};
  // Decoding is finished here, so progress jumps to 100, or to 50 when IMAGE_OPT_REDUCE is set,
  // the same halving ReadGifData applies.
  load.info.percent = (load.options & IMAGE_OPT_REDUCE) ? 50 : 100;
  return IMAGE_FINISHED;
}

int32_t BuildGifBlockRecords(SerialImageContext& load, HGLOBAL* block_list) {
  // With no output pointer, or no GIF reader state, nothing is built and 0 is still answered.
  if (!block_list) return 0;
  *block_list = nullptr;
  // Unlike the reader's static_cast, dynamic_cast answers null when the loaded image was not read
  // by the GIF reader.
  auto* state = dynamic_cast<GifState*>(load.info.reader.get());
  if (!state) return 0;
  uint64_t count = 0;
  for (const auto& block : state->blocks)
    if (block->kind == kScreen || block->kind == kImage || IsGraphicControl(*block) || IsLoop(*block)) ++count;
  // Makes room for count + 1 records, rounded up to a multiple of 4096 bytes. The zeroed
  // allocation leaves at least one all-zero record after the last one written.
  const uint64_t bytes = ((count + 1) * sizeof(GifBlockRecord) + 4095) & ~uint64_t{4095};
  HGLOBAL array = GlobalAllocZeroed(bytes);
  if (!array) return IMAGE_NO_MEMORY;
  auto* record = static_cast<GifBlockRecord*>(ImageGlobalLock(array));
  for (const auto& owned : state->blocks) {
    GifBlock& block = *owned;
    if (block.kind == kScreen) {
      // The screen's background index picks its colour from load.palette, packed with red in the
      // low byte, then green, then blue.
      const Rgb& c = load.palette[block.background_or_interlace];
      *record = GifBlockRecord{};
      record->kind = 105;
      record->width = block.width;
      record->height = block.height;
      record->background = uint32_t{c.red} | uint32_t{c.green} << 8 | uint32_t{c.blue} << 16;
      ++record;
    } else if (IsGraphicControl(block)) {
      const std::vector<uint8_t>& d = block.sub_blocks[0];
      *record = GifBlockRecord{};
      record->kind = 249;
      // The delay is little-endian in bytes 1 and 2; each flag is a single bit of the packed byte
      // 0.
      record->delay = d[1] | d[2] << 8;
      record->transparent = d[0] & 1;
      record->transparentIndex = d[3];
      record->restoreToBackground = (d[0] >> 3) & 1;
      record->userInput = (d[0] >> 1) & 1;
      record->leaveInPlace = (d[0] >> 2) & 1;
      ++record;
    } else if (IsLoop(block)) {
      // IsLoop guarantees three bytes here: byte 0 is 1, and bytes 1 and 2 hold the count, low
      // byte first.
      const std::vector<uint8_t>& d = block.sub_blocks[1];
      *record = GifBlockRecord{};
      record->kind = 255;
      record->loopCount = d[1] | d[2] << 8;
      ++record;
    } else if (block.kind == kImage) {
      *record = GifBlockRecord{};
      record->kind = 44;
      record->width = block.width;
      record->height = block.height;
      record->left = block.left;
      record->top = block.top;
      // The handles pass to the records; the caller frees them.
      record->dib = block.dib;
      record->logPalette = block.log_palette;
      // Nulling the block's handles keeps ~GifBlock from freeing what the records now own.
      block.dib = block.log_palette = nullptr;
      ++record;
    }
  }
  ImageGlobalUnlock(array);
  // Clearing destroys the blocks, which leaves the records as the only holders of the frame
  // handles.
  state->blocks.clear();
  *block_list = array;
  return 0;
}

}  // namespace imagelib
