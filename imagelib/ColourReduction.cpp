// Colour reduction, one row per step, with randomly weighted error diffusion.
#include "ColourReduction.h"

#include <algorithm>
#include <cstring>

#include "LibrarySettings.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

// Diffusion weights: the high byte (0 to 50) for the pixel to the right, the low byte for the
// pixel below.
struct Noise {
  // Each entry is drawn once as NextRandom() % 0x3300, so its high byte runs from 0 to 50 and its
  // low byte from 0 to 255; all reducers share the one table.
  uint16_t table[256];
  // Set by NoiseState after filling the table; ResetNoiseTable clears it so the next diffused row
  // draws a fresh table.
  bool built = false;
  // Read index into the table, restarted at a random value for each diffused row; it is masked by
  // 0xFF on use, so letting it wrap is harmless.
  uint32_t position = 0;
};

Noise& NoiseTable() {
  static Noise noise;
  return noise;
}

// Builds the table lazily on first use, so rows reduced with IMAGE_OPT_NEAREST_ONLY never consume
// random numbers.
Noise& NoiseState() {
  Noise& noise = NoiseTable();
  if (!noise.built) {
    for (auto& entry : noise.table) entry = static_cast<uint16_t>(NextRandom() % 0x3300);
    noise.built = true;
  }
  return noise;
}

uint8_t ClampByte(int value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }
// Errors carried to the next row are kept within -256 to 255, so they always fit the int16_t error
// row.
int16_t ClampError(int value) { return static_cast<int16_t>(std::clamp(value, -256, 255)); }

template <typename Choose>
void DiffuseRow(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width, uint32_t options,
                int target_bits, const Rgb* palette, Choose choose) {
  // With nearest colour only, no error is added, spread or stored, and error_row is neither read
  // nor written.
  const bool diffuse = !(options & IMAGE_OPT_NEAREST_ONLY);
  Noise* noise = nullptr;
  if (diffuse) {
    noise = &NoiseState();
    // Adds the error carried down from the previous row to each byte, index x * 3 + c matching the
    // source byte, then zeroes it so the row can collect errors for the row below.
    for (int32_t i = 0; i < width * 3; ++i) {
      source[i] = ClampByte(source[i] + error_row[i]);
      error_row[i] = 0;
    }
    // The extra pixel at the end takes the diagonal share from the last pixel, so it must be
    // cleared too.
    for (int i = width * 3; i < (width + 1) * 3; ++i) error_row[i] = 0;
    noise->position = static_cast<uint32_t>(NextRandom());
  }
  for (int32_t x = 0; x < width; ++x) {
    uint8_t* pixel = source + x * 3;
    // Source pixels are stored blue, green, red, while the choosers take red, green, blue.
    const int blue = pixel[0], green = pixel[1], red = pixel[2];
    const int index = choose(red, green, blue);
    // At 8 bits each index takes a byte. At 4 bits an even x writes the high nibble and clears the
    // low one, and the odd x after it ORs into the low nibble; for example x = 3 goes into the low
    // nibble of byte 1.
    if (target_bits == 8) {
      destination[x] = static_cast<uint8_t>(index);
    } else if (x % 2 == 0) {
      destination[x / 2] = static_cast<uint8_t>(index << 4);
    } else {
      destination[x / 2] = static_cast<uint8_t>((destination[x / 2] & 0xF0) | (index & 0x0F));
    }
    if (!diffuse) continue;
    // w1 weights the pixel to the right, and w2 is reduced modulo 63 - w1 so that w1 + w2 is at
    // most 62 of 64. For n = 0x2010 and e = 40: w1 = 32, w2 = 16, right = 20, below = 10, and the
    // diagonal gets 10.
    const int n = noise->table[noise->position++ & 0xFF];
    const int w1 = n >> 8;
    const int w2 = (n & 0xFF) % (63 - w1);
    // The chosen palette colour, put in the same blue, green, red order as the pixel.
    const int chosen[3] = {palette[index].blue, palette[index].green, palette[index].red};
    for (int c = 0; c < 3; ++c) {
      // The error uses the pixel as already raised by the errors from above and from the left.
      const int e = pixel[c] - chosen[c];
      const int right = (e * w1) >> 6;
      const int below = (e * w2) >> 6;
      // The right-hand share goes straight into the source row, which is why callers pass a copy.
      // For the last pixel this share is dropped.
      if (x + 1 < width) pixel[3 + c] = ClampByte(pixel[3 + c] + right);
      error_row[x * 3 + c] = ClampError(error_row[x * 3 + c] + below);
      // The diagonal takes whatever the two shares left over, so the error is split exactly apart
      // from the right-shift rounding.
      error_row[(x + 1) * 3 + c] = ClampError(error_row[(x + 1) * 3 + c] + e - right - below);
    }
  }
}

// Three bytes per pixel, rounded up to a multiple of 4; for example, width 5 gives 15 + 3 = 18,
// and masking with ~3 gives 16.
uint64_t WorkStride(int32_t width) { return (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3}; }

}  // namespace

void ResetNoiseTable() { NoiseTable().built = false; }

void DiffuseRowCube(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width, uint32_t options) {
  DiffuseRow(source, destination, error_row, width, options, 8, CubePalette(),
             [](int r, int g, int b) { return NearestCubeIndex(r, g, b); });
}

void DiffuseRow16(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width, uint32_t options) {
  DiffuseRow(source, destination, error_row, width, options, 4, StandardPalette16(),
             [options](int r, int g, int b) { return Nearest16(r, g, b, options); });
}

void DiffuseRowFixed256(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width, uint32_t options) {
  DiffuseRow(source, destination, error_row, width, options, 8, FixedPalette256(),
             [options](int r, int g, int b) { return Nearest256(r, g, b, options); });
}

void DiffuseRowCaller256(uint8_t* source, uint8_t* destination, int16_t* error_row, int32_t width, uint32_t options) {
  DiffuseRow(source, destination, error_row, width, options, 8, CallerPalette(),
             [](int r, int g, int b) { return NearestCaller(r, g, b); });
}

// The work buffer may alias the pixel area and is freed only when it is separate. Afterwards work
// equals pixels, which ReduceColoursStep reads as "not yet expanded".
void FreeWorkBuffer(SerialImageContext& load) {
  if (load.work && load.work != load.pixels) ImageFree(load.work);
  load.work = load.pixels;
}

// Reads each row at the DIB stride of its own depth and writes 24-bit blue, green, red rows. 1-bit
// pixels are taken most significant bit first and 4-bit pixels high nibble first. An unlisted
// depth gives black.
bool ExpandTo24Bits(SerialImageContext& load) {
  const int32_t width = load.info.width, height = load.info.height, bits = load.info.bits_per_pixel;
  const uint64_t stride = WorkStride(width);
  const uint64_t source_stride = DibStride(static_cast<uint64_t>(width), static_cast<uint64_t>(bits));
  auto* work = static_cast<uint8_t*>(ImageAlloc(stride * static_cast<uint64_t>(height)));
  if (!work) return false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* in = load.pixels + source_stride * static_cast<uint64_t>(y);
    uint8_t* out = work + stride * static_cast<uint64_t>(y);
    for (int32_t x = 0; x < width; ++x) {
      Rgb colour{};
      switch (bits) {
        case 1: colour = load.palette[(in[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: colour = load.palette[(x % 2 == 0) ? (in[x / 2] >> 4) : (in[x / 2] & 0x0F)]; break;
        case 8: colour = load.palette[in[x]]; break;
        case 24: colour = {in[x * 3 + 2], in[x * 3 + 1], in[x * 3]}; break;
        case 32: colour = {in[x * 4 + 2], in[x * 4 + 1], in[x * 4]}; break;
        default: break;
      }
      out[x * 3] = colour.blue;
      out[x * 3 + 1] = colour.green;
      out[x * 3 + 2] = colour.red;
    }
  }
  // Any earlier separate work buffer is released before the new one takes its place; the pixel
  // area itself is untouched.
  FreeWorkBuffer(load);
  load.work = work;
  load.work_size = stride * static_cast<uint64_t>(height);
  return true;
}

bool CleanMaskTo24Bits(SerialImageContext& load) {
  if (!ExpandTo24Bits(load)) return false;
  // The work buffer now holds 24 bits, and the depth must say so before rows are reduced from it.
  load.info.bits_per_pixel = 24;
  const uint64_t stride = WorkStride(load.info.width);
  const uint64_t row_bytes = static_cast<uint64_t>(load.info.width) * 3;
  for (int32_t y = 0; y < load.info.height; ++y) {
    uint8_t* row = load.work + stride * static_cast<uint64_t>(y);
    // Starts at pixel width / 2: for width 5, 15 / 2 = 7, then 7 / 3 * 3 = 6, which is the first
    // byte of pixel 2. A pixel with any channel other than 0 or 255 turns white.
    for (uint64_t i = (row_bytes / 2) / 3 * 3; i + 2 < row_bytes; i += 3) {
      const auto clean = [](uint8_t v) { return v == 0 || v == 255; };
      if (!clean(row[i]) || !clean(row[i + 1]) || !clean(row[i + 2])) row[i] = row[i + 1] = row[i + 2] = 255;
    }
  }
  return true;
}

// Reduces one row per call into the pixel area. The first call, when row_copy is null, allocates
// the state and resets the count. A call with final set frees both buffers and answers finished
// whatever the progress.
int32_t ReduceRow(SerialImageContext& load, int target_bits, bool final, RowReducer reducer) {
  ReductionRowState& state = load.reduction;
  if (final) {
    ImageFree(state.row_copy);
    ImageFree(state.error_row);
    state.row_copy = nullptr;
    state.error_row = nullptr;
    return IMAGE_FINISHED;
  }
  const int32_t width = load.info.width, height = load.info.height;
  if (!state.row_copy) {
    state.source_stride = WorkStride(width);
    state.destination_stride = DibStride(static_cast<uint64_t>(width), static_cast<uint64_t>(target_bits));
    state.row_copy = static_cast<uint8_t*>(ImageAlloc(state.source_stride));
    state.error_row = static_cast<int16_t*>(ImageAlloc((static_cast<uint64_t>(width) + 1) * 3 * sizeof(int16_t)));
    state.rows_done = 0;
    // A failed allocation is reported before any row is touched.
    if (!state.row_copy || !state.error_row) return IMAGE_NO_MEMORY;
  }
  if (state.rows_done < height) {
    const uint64_t r = static_cast<uint64_t>(state.rows_done);
    // The reducer changes its source row, so it works on a copy and the 24-bit work rows stay as
    // read.
    std::memcpy(state.row_copy, load.work + r * state.source_stride, state.source_stride);
    reducer(state.row_copy, load.pixels + r * state.destination_stride, state.error_row, width, load.options);
    ++state.rows_done;
  }
  // Reduction fills the second half of progress: for height 200 and 50 rows done, 50 + 2500 / 200
  // = 62. A height of 0 counts as 100.
  load.info.percent = height ? 50 + state.rows_done * 50 / height : 100;
  // Once every row is done, further calls do no work and answer finished again.
  return state.rows_done >= height ? IMAGE_FINISHED : IMAGE_STEP_DONE;
}

// The first call, with step_counter 0, prepares; later calls reduce a row each. An 8-bit display
// gets the colour cube at 8 bits, and any other depth gets the 16-colour palette at 4 bits.
int32_t ReduceColoursStep(SerialImageContext& load, bool final) {
  const int32_t depth = load.info.display_depth;
  const int target_bits = depth == 8 ? 8 : 4;
  const RowReducer reducer = depth == 8 ? DiffuseRowCube : DiffuseRow16;
  if (final) return ReduceRow(load, target_bits, true, reducer);
  if (load.step_counter == 0) {
    // A 4-bit image is not diffused unless 8 bits are forced; it is only marked so that
    // FitPaletteToDisplay snaps its palette.
    if (load.info.bits_per_pixel == 4 && !(load.options & IMAGE_OPT_FORCE_8_BITS)) {
      load.options |= IMAGE_OPT_FIT_PALETTE;
      load.info.percent = 100;
      return IMAGE_FINISHED;
    }
    if (depth != 8 && depth != 4) return IMAGE_FINISHED;
    // A work buffer that already holds 24 bits (a cleaned mask) is reduced as it is.
    if (load.work == load.pixels && !ExpandTo24Bits(load)) return IMAGE_NO_MEMORY;
    return IMAGE_STEP_DONE;
  }
  if (depth != 8 && depth != 4) return IMAGE_FINISHED;
  const int32_t answer = ReduceRow(load, target_bits, false, reducer);
  // Once finished, the depth, the reduced flag and the freed work buffer together tell
  // FitPaletteToDisplay which palette the indices now refer to.
  if (answer == IMAGE_FINISHED) {
    // The reduced rows are in the pixel area now; the 24-bit copy is no longer the image.
    load.info.bits_per_pixel = target_bits;
    load.reduction.reduced = true;
    FreeWorkBuffer(load);
  }
  return answer;
}

// A reduced image gets the palette its reducer chose from, cube or 16 colours. An unreduced image
// on a 4-colour-bit display gets the 16-colour palette, snapped when the reduction step set
// IMAGE_OPT_FIT_PALETTE.
int32_t FitPaletteToDisplay(SerialImageContext& load) {
  const int32_t depth = load.info.display_depth;
  if (load.reduction.reduced) {
    if (load.info.bits_per_pixel == 8)
      MakeCubePalette(load.palette);
    else
      Make16Palette(load.palette, false);
  } else if (depth == 4) {
    Make16Palette(load.palette, (load.options & IMAGE_OPT_FIT_PALETTE) != 0);
  }
  // An image that was not reduced keeps its own colours on a 256-colour display: the cube
  // would not match its indices.
  return IMAGE_FINISHED;
}

}  // namespace imagelib
