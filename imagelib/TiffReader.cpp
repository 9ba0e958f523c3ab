// The TIFF reader: the first image of a file in either byte order; bilevel, grey, palette,
// RGB (chunky or planar) and CMYK images of 8-bit samples (1 or 4 bits for bilevel, grey and
// palette), uncompressed, PackBits or LZW with the horizontal predictor.
//
// The data step decodes the whole image into packed rows at the end of the pixel area, moves
// them to their padded places, and turns RGB into the DIB's BGR, one phase per step.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FormatTable.h"
#include "TiffDirectory.h"
#include "TiffLzwDecoder.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

enum : int32_t {
  kBadVersion = 800,
  kTooManyTags = 801,
  kCorruptHeader = 803,
  kTagMissing = 804,
  kGreySamples = 805,
  kGreyBits = 806,
  kRgbSamples = 807,
  kRgbBits = 808,
  kPaletteSamples = 809,
  kPaletteBits = 810,
  kCmykSamples = 811,
  kCmykBits = 812,
  kCcittHuffman = 813,
  kCcittG3 = 814,
  kCcittG4 = 815,
  kBadCompression = 816,
  kColorMapMissing = 817,
  kCorruptData = 818,
  kBadPredictor = 819,
  kTransparencyMask = 821,
  kYCbCr = 822,
  kBadPhotometric = 823,
  kBadFillOrder = 824,
  kPlanarNotRgb = 825,
  kPlanarRgb = 826,
  kBadInkSet = 827,
  kBadOrientation = 828,
  kNoSuchImage = 829,
};

enum : uint16_t {
  kImageWidth = 256,
  kImageLength = 257,
  kBitsPerSample = 258,
  kCompression = 259,
  kPhotometric = 262,
  kFillOrder = 266,
  kStripOffsets = 273,
  kOrientation = 274,
  kSamplesPerPixel = 277,
  kRowsPerStrip = 278,
  kPlanarConfiguration = 284,
  kPredictor = 317,
  kColorMap = 320,
  kInkSet = 332,
};

enum : int64_t { kNoCompression = 1, kLzw = 5, kPackBits = 32773 };
enum : int64_t { kWhiteIsZero = 0, kBlackIsZero = 1, kRgb = 2, kPalette = 3, kMask = 4, kSeparated = 5, kYcc = 6 };

struct TiffState final : ImageReaderState {
  int64_t photometric = kBlackIsZero;
  uint64_t rowsPerStrip = 0;
  uint32_t samplesPerPixel = 1;
  uint32_t bitsPerSample = 1;
  int64_t compression = kNoCompression;
  int64_t orientation = 1;
  int64_t planar = 1;
  int64_t predictor = 1;
  Rgb colours[256] = {};
  std::vector<uint32_t> stripOffsets;
  int phase = 0;
  int divisor = 1;
};

TiffState& StateOf(ImageInfo& info) { return static_cast<TiffState&>(*info.reader); }

// A tracked scratch block, freed on every path.
class Scratch {
 public:
  explicit Scratch(uint64_t bytes) : data_(static_cast<uint8_t*>(ImageAlloc(bytes))) {}
  ~Scratch() { ImageFree(data_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  uint8_t* get() const { return data_; }

 private:
  uint8_t* data_;
};

void GetTiffInfo(ImageFormatInfo& info) { GetFormatInfo(FormatTiff, info); }

int32_t HeaderCode(int32_t directoryAnswer) {
  switch (directoryAnswer) {
    case TiffDirectoryOk: return 0;
    case TiffDirectoryNoMemory: return IMAGE_NO_MEMORY;
    case TiffDirectoryBadVersion: return kBadVersion;
    case TiffDirectoryTooManyEntries: return kTooManyTags;
    case TiffDirectoryMissing: return kNoSuchImage;
    default: return kCorruptHeader;
  }
}

bool OneFourOrEight(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8; }

int32_t CheckPhotometric(const TiffDirectory& directory, TiffState& state, ImageInfo& info) {
  const uint32_t bits = state.bitsPerSample;
  switch (state.photometric) {
    case kWhiteIsZero:
    case kBlackIsZero: {
      if (state.samplesPerPixel != 1) return kGreySamples;
      if (!OneFourOrEight(bits)) return kGreyBits;
      const uint32_t top = (1u << bits) - 1;
      for (uint32_t i = 0; i <= top; ++i) {
        auto grey = static_cast<uint8_t>(i * 255 / top);
        if (state.photometric == kWhiteIsZero) grey = static_cast<uint8_t>(255 - grey);
        state.colours[i] = Rgb{grey, grey, grey};
      }
      info.bitsPerPixel = static_cast<int32_t>(bits);
      return 0;
    }
    case kRgb:
      if (state.samplesPerPixel < 3) return kRgbSamples;
      if (bits != 8) return kRgbBits;
      info.bitsPerPixel = 24;
      return 0;
    case kPalette: {
      if (state.samplesPerPixel != 1) return kPaletteSamples;
      if (!OneFourOrEight(bits)) return kPaletteBits;
      const TiffEntry* map = FindTiffTag(directory, kColorMap);
      const uint32_t n = 1u << bits;
      // A map shorter than three runs of 2^bits values cannot give every colour.
      if (!map || map->count < 3 * n) return kColorMapMissing;
      bool highBytes = false;
      for (uint32_t i = 0; i < 3 * n; ++i) highBytes |= (GetTiffValue(*map, i) >> 8) != 0;
      const int shift = highBytes ? 8 : 0;
      for (uint32_t i = 0; i < n; ++i)
        state.colours[i] = Rgb{static_cast<uint8_t>(GetTiffValue(*map, i) >> shift),
                               static_cast<uint8_t>(GetTiffValue(*map, n + i) >> shift),
                               static_cast<uint8_t>(GetTiffValue(*map, 2 * n + i) >> shift)};
      info.bitsPerPixel = static_cast<int32_t>(bits);
      return 0;
    }
    case kMask: return kTransparencyMask;
    case kYcc: return kYCbCr;
    case kSeparated:
      if (state.samplesPerPixel != 4) return kCmykSamples;
      if (bits != 8) return kCmykBits;
      if (GetTiffTagValue(directory, kInkSet, 1) != 1) return kBadInkSet;
      info.bitsPerPixel = 24;
      return 0;
    default: return kBadPhotometric;
  }
}

bool PlanarRgb(const TiffState& state) { return state.photometric == kRgb && state.planar == 2; }

uint64_t StripCount(const ImageInfo& info, const TiffState& state) {
  return (static_cast<uint64_t>(info.height) + state.rowsPerStrip - 1) / state.rowsPerStrip;
}

int32_t CheckCodings(const TiffDirectory& directory, TiffState& state) {
  switch (state.compression) {
    case kNoCompression:
    case kLzw:
    case kPackBits: break;
    case 2: return kCcittHuffman;
    case 3: return kCcittG3;
    case 4: return kCcittG4;
    default: return kBadCompression;
  }
  if (state.orientation != 1 && state.orientation != 4) return kBadOrientation;
  if (GetTiffTagValue(directory, kFillOrder, 1) != 1) return kBadFillOrder;
  if (state.photometric == kRgb) {
    if (state.planar != 1 && state.planar != 2) return kPlanarRgb;
  } else if (state.planar != 1) {
    return kPlanarNotRgb;
  }
  if (state.predictor != 1) {
    // Only the horizontal predictor exists for 8-bit samples, and only LZW data use it here.
    const bool samplesFit = state.samplesPerPixel == 1 || state.samplesPerPixel >= 3;
    if (state.predictor != 2 || state.compression != kLzw || state.bitsPerSample != 8 || !samplesFit)
      return kBadPredictor;
  }
  return 0;
}

int32_t ReadTiffHeader(const char16_t*, ImageMemStream* stream, ImageInfo& info, uint32_t options) {
  TiffDirectory directory;
  if (int32_t answer = HeaderCode(ReadTiffDirectory(stream, 0, directory)); answer != 0) return answer;
  const TiffEntry* offsets = FindTiffTag(directory, kStripOffsets);
  if (!FindTiffTag(directory, kImageWidth) || !FindTiffTag(directory, kImageLength) || !offsets) return kTagMissing;
  const int64_t width = GetTiffTagValue(directory, kImageWidth, 0);
  const int64_t height = GetTiffTagValue(directory, kImageLength, 0);
  if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return kCorruptHeader;
  info.width = static_cast<int32_t>(width);
  info.height = static_cast<int32_t>(height);

  auto state = std::make_unique<TiffState>();
  state->photometric = GetTiffTagValue(directory, kPhotometric, kBlackIsZero);
  const int64_t rowsPerStrip = GetTiffTagValue(directory, kRowsPerStrip, height);
  if (rowsPerStrip <= 0) return kCorruptHeader;
  state->rowsPerStrip = static_cast<uint64_t>(std::min(rowsPerStrip, height));
  state->samplesPerPixel = static_cast<uint32_t>(std::clamp<int64_t>(GetTiffTagValue(directory, kSamplesPerPixel, 1), 0, 0xFFFF));
  state->bitsPerSample = static_cast<uint32_t>(std::clamp<int64_t>(GetTiffTagValue(directory, kBitsPerSample, 1), 0, 0xFFFF));
  state->compression = GetTiffTagValue(directory, kCompression, kNoCompression);
  state->orientation = GetTiffTagValue(directory, kOrientation, 1);
  state->planar = GetTiffTagValue(directory, kPlanarConfiguration, 1);
  state->predictor = GetTiffTagValue(directory, kPredictor, 1);
  if (int32_t answer = CheckPhotometric(directory, *state, info); answer != 0) return answer;

  // Every strip the data step decodes needs its offset.
  const uint64_t strips = StripCount(info, *state) * (PlanarRgb(*state) ? 3 : 1);
  if (offsets->count < strips) return kTagMissing;
  try {
    state->stripOffsets.resize(strips);
  } catch (const std::bad_alloc&) {
    return IMAGE_NO_MEMORY;
  }
  for (uint64_t i = 0; i < strips; ++i) state->stripOffsets[i] = static_cast<uint32_t>(GetTiffValue(*offsets, static_cast<uint32_t>(i)));

  if (int32_t answer = CheckCodings(directory, *state); answer != 0) return answer;
  state->phase = 0;
  state->divisor = (options & (IMAGE_OPT_REDUCE | IMAGE_OPT_FORCE_8_BITS)) ? 2 : 1;
  info.reader = std::move(state);
  return 0;
}

int32_t ReadTiffPalette(ImageMemStream*, ImageInfo& info, Rgb palette[256]) {
  const TiffState& state = StateOf(info);
  if (info.bitsPerPixel != 24) std::copy_n(state.colours, 1u << info.bitsPerPixel, palette);
  return 0;
}

int32_t UnpackTiffPackBits(const uint8_t* in, const uint8_t* end, uint8_t* out, size_t size) {
  uint8_t* const outEnd = out + size;
  while (out < outEnd && in < end) {
    const uint8_t n = *in++;
    if (n < 128) {
      const size_t literal = std::min<size_t>(size_t{n} + 1, static_cast<size_t>(end - in));
      const size_t count = std::min<size_t>(literal, static_cast<size_t>(outEnd - out));
      std::memcpy(out, in, count);
      out += count;
      in += literal;
    } else if (n > 128) {
      if (in == end) break;
      const size_t count = std::min<size_t>(257u - n, static_cast<size_t>(outEnd - out));
      std::memset(out, *in++, count);
      out += count;
    }
  }
  return 0;
}

// One strip of `rows` rows of `rowBytes` bytes each into `out`.
int32_t DecodeTiffStrip(const SerialImageContext& load, const TiffState& state, uint64_t strip, uint64_t rows,
                        uint64_t rowBytes, uint32_t samples, uint8_t* out) {
  const ImageMemStream& stream = *load.stream;
  const uint64_t offset = state.stripOffsets[strip];
  const size_t bytes = static_cast<size_t>(rows * rowBytes);
  if (offset > stream.size) return IMAGE_READ_ERROR;
  const uint8_t* in = stream.base + offset;
  const uint8_t* end = stream.base + stream.size;
  switch (state.compression) {
    case kNoCompression:
      if (static_cast<uint64_t>(end - in) < bytes) {
        std::memcpy(out, in, static_cast<size_t>(end - in));
        return IMAGE_READ_ERROR;
      }
      std::memcpy(out, in, bytes);
      return 0;
    case kPackBits: return UnpackTiffPackBits(in, end, out, bytes);
    case kLzw: {
      const int32_t answer = DecodeTiffLzw(in, static_cast<size_t>(end - in), out, bytes);
      if (answer != 0) return answer;
      if (state.predictor == 2) {
        for (uint64_t row = 0; row < rows; ++row) {
          uint8_t* p = out + row * rowBytes;
          for (uint64_t i = samples; i < rowBytes; ++i) p[i] = static_cast<uint8_t>(p[i] + p[i - samples]);
        }
      }
      return 0;
    }
    default: return IMAGE_UNSUPPORTED;
  }
}

struct StripLayout {
  uint64_t firstStrip = 0;
  uint64_t rowBytes = 0;  // bytes of a row as stored
  uint32_t samples = 1;   // the predictor's distance
};

void UpdatePercent(SerialImageContext& load, const TiffState& state, uint64_t rowsDone) {
  load.info.percent = static_cast<int32_t>(std::min<uint64_t>(rowsDone, static_cast<uint64_t>(load.info.height)) * 100 /
                                           (static_cast<uint64_t>(load.info.height) * static_cast<uint64_t>(state.divisor)));
}

// The strips of one image or plane, top row first. `convert`, when given, turns each decoded
// strip (held in `scratch`) into `outRowBytes`-byte rows of the output.
template <typename Convert>
int32_t DecodeTiffStrips(SerialImageContext& load, const TiffState& state, const StripLayout& layout, uint8_t* out,
                         uint64_t outRowBytes, uint8_t* scratch, Convert convert) {
  const uint64_t height = static_cast<uint64_t>(load.info.height);
  const uint64_t strips = (height + state.rowsPerStrip - 1) / state.rowsPerStrip;
  for (uint64_t strip = 0; strip < strips; ++strip) {
    const uint64_t firstRow = strip * state.rowsPerStrip;
    const uint64_t rows = std::min(state.rowsPerStrip, height - firstRow);
    uint8_t* target = out + firstRow * outRowBytes;
    uint8_t* decoded = scratch ? scratch : target;
    const int32_t answer = DecodeTiffStrip(load, state, layout.firstStrip + strip, rows, layout.rowBytes, layout.samples, decoded);
    if (scratch) convert(decoded, target, rows);
    if (answer != 0) return answer;
    UpdatePercent(load, state, firstRow + rows);
  }
  return 0;
}

void NoConversion(const uint8_t*, uint8_t*, uint64_t) {}

int32_t DecodeTiffStripPixels(SerialImageContext& load, const TiffState& state, uint8_t* out, uint64_t outRowBytes) {
  const uint64_t width = static_cast<uint64_t>(load.info.width);
  const uint32_t samples = state.samplesPerPixel;
  const bool cmyk = state.photometric == kSeparated;
  if (!cmyk && !(state.photometric == kRgb && samples > 3)) {
    const StripLayout layout{0, outRowBytes, samples};
    return DecodeTiffStrips(load, state, layout, out, outRowBytes, nullptr, NoConversion);
  }
  // Extra samples are decoded aside and dropped; CMYK becomes RGB as it is copied.
  const StripLayout layout{0, width * samples, samples};
  Scratch scratch(state.rowsPerStrip * layout.rowBytes);
  if (!scratch.get()) return IMAGE_NO_MEMORY;
  return DecodeTiffStrips(load, state, layout, out, outRowBytes, scratch.get(),
                          [&](const uint8_t* in, uint8_t* to, uint64_t rows) {
                            const uint64_t pixels = rows * width;
                            for (uint64_t i = 0; i < pixels; ++i, in += samples, to += 3) {
                              if (cmyk) {
                                const int k = in[3];
                                to[0] = static_cast<uint8_t>(std::max(0, 255 - in[0] - k));
                                to[1] = static_cast<uint8_t>(std::max(0, 255 - in[1] - k));
                                to[2] = static_cast<uint8_t>(std::max(0, 255 - in[2] - k));
                              } else {
                                to[0] = in[0];
                                to[1] = in[1];
                                to[2] = in[2];
                              }
                            }
                          });
}

int32_t DecodeTiffPlanes(SerialImageContext& load, const TiffState& state, uint8_t* out, uint64_t outRowBytes) {
  if (!PlanarRgb(state)) return DecodeTiffStripPixels(load, state, out, outRowBytes);
  const uint64_t width = static_cast<uint64_t>(load.info.width);
  const uint64_t plane = width * static_cast<uint64_t>(load.info.height);
  Scratch planes(plane * 3);
  if (!planes.get()) return IMAGE_NO_MEMORY;
  const uint64_t stripsPerPlane = state.stripOffsets.size() / 3;
  for (uint64_t p = 0; p < 3; ++p) {
    const StripLayout layout{p * stripsPerPlane, width, 1};
    if (int32_t answer = DecodeTiffStrips(load, state, layout, planes.get() + p * plane, width, nullptr, NoConversion);
        answer != 0)
      return answer;
  }
  const uint8_t* red = planes.get();
  const uint8_t* green = red + plane;
  const uint8_t* blue = green + plane;
  for (uint64_t i = 0; i < plane; ++i, out += 3) {
    out[0] = red[i];
    out[1] = green[i];
    out[2] = blue[i];
  }
  return 0;
}

int32_t DecodeTiffImage(SerialImageContext& load, const TiffState& state, uint8_t* packed, uint64_t rowBytes) {
  if (state.orientation != 1 && state.orientation != 4) return IMAGE_UNSUPPORTED;
  if (int32_t answer = DecodeTiffPlanes(load, state, packed, rowBytes); answer != 0) return answer;
  // A top-left image is turned over so that its rows run bottom-up like a DIB's.
  if (state.orientation == 1) {
    const uint64_t height = static_cast<uint64_t>(load.info.height);
    for (uint64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
      std::swap_ranges(packed + top * rowBytes, packed + (top + 1) * rowBytes, packed + bottom * rowBytes);
  }
  return 0;
}

uint64_t PackedRowBytes(const SerialImageContext& load) {
  return (static_cast<uint64_t>(load.info.bitsPerPixel) * static_cast<uint64_t>(load.info.width) + 7) / 8;
}

int32_t ReadTiffData(SerialImageContext& load, bool final) {
  TiffState& state = StateOf(load.info);
  if (final) return IMAGE_FINISHED;
  const uint64_t height = static_cast<uint64_t>(load.info.height);
  const uint64_t rowBytes = PackedRowBytes(load);
  const uint64_t packedAt = (load.rowStride - rowBytes) * height;
  switch (state.phase) {
    case 0: {
      if (packedAt + rowBytes * height > load.pixelBytes) return IMAGE_NO_MEMORY;
      if (int32_t answer = DecodeTiffImage(load, state, load.pixels + packedAt, rowBytes); answer != 0) return answer;
      break;
    }
    case 1:
      // Forward is safe: a row's padded place never lies beyond its packed place.
      for (uint64_t row = 0; row < height; ++row)
        std::memmove(load.pixels + row * load.rowStride, load.pixels + packedAt + row * rowBytes, rowBytes);
      for (uint64_t row = 0; row < height; ++row)
        std::memset(load.pixels + row * load.rowStride + rowBytes, 0, load.rowStride - rowBytes);
      break;
    case 2:
      if (load.info.bitsPerPixel == 24) {
        for (uint64_t row = 0; row < height; ++row) {
          uint8_t* p = load.pixels + row * load.rowStride;
          for (uint64_t x = 0; x < static_cast<uint64_t>(load.info.width); ++x, p += 3) std::swap(p[0], p[2]);
        }
      }
      break;
    default: return IMAGE_FINISHED;
  }
  ++state.phase;
  load.info.percent = state.phase * 100 / (3 * state.divisor);
  return IMAGE_STEP_DONE;
}

const char16_t* TiffErrorText(int32_t code) {
  switch (code) {
    case 800: return u"Version number not 42";
    case 801: return u"Too many tags in file";
    case 802: return u"Bad tag type";
    case 803: return u"Corrupt header";
    case 804: return u"Tag missing: either Image Width, Image Length or Strip Offsets";
    case 805: return u"Samples Per Pixel tag must be 1 for bitmap or greyscale file";
    case 806: return u"Bits Per Sample tag must be 1, 4 or 8 for bitmap or greyscale file";
    case 807: return u"Samples Per Pixel tag must be 3 or more for RGB file";
    case 808: return u"Bits Per Sample tag must be 8 for RGB file";
    case 809: return u"Samples Per Pixel tag must be 1 for palettised file";
    case 810: return u"Bits Per Sample tag must be 1,4 or 8 for paletteised file";
    case 811: return u"Samples Per Pixel tag must be 4 for CMYK file";
    case 812: return u"Bits Per Sample tag must be 8 for CMYK file";
    case 813: return u"Unsupported compression type - CCITT 1D Modified Huffman";
    case 814: return u"Unsupported compression type - CCITT T.4 G3 Facsimile";
    case 815: return u"Unsupported compression type - CCITT T.6 G4 Facsimile";
    case 816: return u"Compression tag not uncompressed, PackBits or LZW";
    case 817: return u"Color Map tag missing";
    case 818: return u"Encoded data is corrupt/unsupported compression technique";
    case 819: return u"Predictor tag bad";
    case 821: return u"Photometric Interpretation tag is transparency mask (not supported)";
    case 822: return u"Photometric Interpretion tag is Y-Cb-Cr color space (not supported)";
    case 823: return u"Photometric Interpretation tag unsupported/bad";
    case 824: return u"Fill Order tag must be 1";
    case 825: return u"Planar Configuration tag must be 1 for non RGB files";
    case 826: return u"Planar Configuration tag must be 1 or 2 for RGB files";
    case 827: return u"Ink Set tag indicates non-CMYK color seperations";
    case 828: return u"Orientation tag must be 1 or 4";
    case 829: return u"Less bitmaps in file than index requested";
    default: return nullptr;
  }
}

}  // namespace

const ImageFormatHandler kTiffHandler = {GetTiffInfo, ReadTiffHeader, ReadTiffPalette, ReadTiffData, TiffErrorText};

}  // namespace imagelib
