// The GIF reader's state and the pieces its still-picture and animation paths share.
#pragma once

#include <memory>
#include <vector>

#include "GifLzwDecoder.h"
#include "SerialImageContext.h"

namespace imagelib {

enum : int32_t {
  kGifBadBitsPerPixel = 1100,
  kGifNoImage = 1101,
  kGifBadCodeSize = 1102,
  kGifCorrupt = 1103,
};

// One block of the file, kept with option 0x100000.
struct GifBlock {
  uint8_t kind = 0;   // 0xFF the logical screen, else the introducer: 0x21, 0x2C or 0x3B
  uint8_t label = 0;  // extensions
  int32_t width = 0, height = 0, left = 0, top = 0;
  uint8_t background_or_interlace = 0;
  bool local_table = false;
  Rgb colours[256] = {};
  int32_t colour_bits = 0;
  std::vector<std::vector<uint8_t>> sub_blocks;  // extensions: each sub-block's bytes
  size_t data_position = 0;                      // images: the stream position of the code-size byte
  HGLOBAL dib = nullptr;
  HGLOBAL log_palette = nullptr;

  GifBlock() = default;
  GifBlock(const GifBlock&) = delete;
  GifBlock& operator=(const GifBlock&) = delete;
  ~GifBlock();
};

// Where the pixel writer puts decoded pixels: a DIB's pixel area, bottom-up.
struct GifPixelTarget {
  uint8_t* pixels = nullptr;
  uint64_t stride = 0;
  int32_t width = 0;  // of the decoded image, not of the (possibly doubled) DIB
  int32_t height = 0;
  bool interlaced = false;
  uint8_t pixel_mask = 0xFF;
  bool masked = false;
  uint8_t transparent = 0, black = 0, white = 0;
  int32_t mask_offset = 0;
};

// The black, white and transparent entries of a side-by-side mask.
struct GifMaskEntries {
  uint8_t black = 0;
  uint8_t white = 0;
  int32_t used = 0;           // entries in use afterwards (beyond 2^bits when some were added)
  bool needs24_bits = false;  // no pure white could be given
};

// Chooses (and where needed makes) a pure black and a pure white entry for the mask and makes
// entry `transparent` a colour of its own.
GifMaskEntries PrepareMaskColours(Rgb colours[256], int colour_bits, uint8_t transparent);

// The LZW data of an image: the sub-blocks after the code-size byte at the stream's position,
// joined; a zero-length sub-block or the end of the data ends them.
void GatherGifData(ImageMemStream* stream, std::vector<uint8_t>& data);

struct GifState final : ImageReaderState {
  bool interlace = false;
  int32_t colour_bits = 0;
  Rgb colours[256] = {};
  int32_t global_bits = 0;  // the screen's colour bits, rounded to 1, 4 or 8
  bool transparent = false;
  uint8_t transparent_index = 0;
  std::vector<std::unique_ptr<GifBlock>> blocks;  // with option 0x100000
  bool first_call = false;

  std::unique_ptr<GifLzwDecoder> decoder;
  std::vector<uint8_t> data;
  std::vector<uint8_t> row;
  GifPixelTarget target;
  int32_t rows_done = 0;  // rows written so far, in the order they arrive
  int32_t pass = 0;
  int32_t current_row = 0;
};

// Decodes one image's rows from the decoder into the target, `rows` at most; answers the rows
// written. Rows after the last are never written.
int32_t DecodeGifRows(GifLzwDecoder& decoder, GifPixelTarget& target, std::vector<uint8_t>& row_buffer,
                      int32_t& rows_done, int32_t& pass, int32_t& current_row, int32_t rows);

// The frames of a GIF held in memory: 0 with the count, 5 for a wrong signature, 7 when the data
// end before the trailer or a block is cut short (the count then stays 0).
IMAGELIB_INTERNAL int32_t CountGifFrames(ImageMemStream* stream, int32_t& count);

// Decodes every image of the block list into a DIB and LOGPALETTE of its own.
int32_t DecodeGifFrames(SerialImageContext& load, GifState& state);

}  // namespace imagelib
