// The TIFF reader: the first image of a file in either byte order; bilevel, grey, palette,
// RGB (chunky or planar) and CMYK images of 8-bit samples (1 or 4 bits for bilevel, grey and
// palette), uncompressed, PackBits or LZW with the horizontal predictor.
//
// The data step decodes each strip straight into the DIB's padded rows.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FormatTable.h"
#include "RedBlueSwap.h"
#include "TiffDirectory.h"
#include "TiffLzwDecoder.h"
#include "TiffPredictor.h"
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
  uint64_t rows_per_strip = 0;
  uint32_t samples_per_pixel = 1;
  uint32_t bits_per_sample = 1;
  int64_t compression = kNoCompression;
  int64_t orientation = 1;
  int64_t planar = 1;
  int64_t predictor = 1;
  Rgb colours[256] = {};
  std::vector<uint32_t> strip_offsets;
  int phase = 0;
  int divisor = 1;
};

// The rows of PackBits data unpacked at a time take about this many bytes.
constexpr uint64_t kPackBitsPieceBytes = 32 * 1024;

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

int32_t HeaderCode(int32_t directory_answer) {
  switch (directory_answer) {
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
  const uint32_t bits = state.bits_per_sample;
  switch (state.photometric) {
    case kWhiteIsZero:
    case kBlackIsZero: {
      if (state.samples_per_pixel != 1) return kGreySamples;
      if (!OneFourOrEight(bits)) return kGreyBits;
      const uint32_t top = (1u << bits) - 1;
      for (uint32_t i = 0; i <= top; ++i) {
        auto grey = static_cast<uint8_t>(i * 255 / top);
        if (state.photometric == kWhiteIsZero) grey = static_cast<uint8_t>(255 - grey);
        state.colours[i] = Rgb{grey, grey, grey};
      }
      info.bits_per_pixel = static_cast<int32_t>(bits);
      return 0;
    }
    case kRgb:
      if (state.samples_per_pixel < 3) return kRgbSamples;
      if (bits != 8) return kRgbBits;
      info.bits_per_pixel = 24;
      return 0;
    case kPalette: {
      if (state.samples_per_pixel != 1) return kPaletteSamples;
      if (!OneFourOrEight(bits)) return kPaletteBits;
      const TiffEntry* map = FindTiffTag(directory, kColorMap);
      const uint32_t n = 1u << bits;
      // A map shorter than three runs of 2^bits values cannot give every colour.
      if (!map || map->count < 3 * n) return kColorMapMissing;
      bool high_bytes = false;
      for (uint32_t i = 0; i < 3 * n; ++i) high_bytes |= (GetTiffValue(*map, i) >> 8) != 0;
      const int shift = high_bytes ? 8 : 0;
      for (uint32_t i = 0; i < n; ++i)
        state.colours[i] = Rgb{static_cast<uint8_t>(GetTiffValue(*map, i) >> shift),
                               static_cast<uint8_t>(GetTiffValue(*map, n + i) >> shift),
                               static_cast<uint8_t>(GetTiffValue(*map, 2 * n + i) >> shift)};
      info.bits_per_pixel = static_cast<int32_t>(bits);
      return 0;
    }
    case kMask: return kTransparencyMask;
    case kYcc: return kYCbCr;
    case kSeparated:
      if (state.samples_per_pixel != 4) return kCmykSamples;
      if (bits != 8) return kCmykBits;
      if (GetTiffTagValue(directory, kInkSet, 1) != 1) return kBadInkSet;
      info.bits_per_pixel = 24;
      return 0;
    default: return kBadPhotometric;
  }
}

bool PlanarRgb(const TiffState& state) { return state.photometric == kRgb && state.planar == 2; }

uint64_t StripCount(const ImageInfo& info, const TiffState& state) {
  return (static_cast<uint64_t>(info.height) + state.rows_per_strip - 1) / state.rows_per_strip;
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
    const bool samples_fit = state.samples_per_pixel == 1 || state.samples_per_pixel >= 3;
    if (state.predictor != 2 || state.compression != kLzw || state.bits_per_sample != 8 || !samples_fit)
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
  const int64_t rows_per_strip = GetTiffTagValue(directory, kRowsPerStrip, height);
  if (rows_per_strip <= 0) return kCorruptHeader;
  state->rows_per_strip = static_cast<uint64_t>(std::min(rows_per_strip, height));
  state->samples_per_pixel =
      static_cast<uint32_t>(std::clamp<int64_t>(GetTiffTagValue(directory, kSamplesPerPixel, 1), 0, 0xFFFF));
  state->bits_per_sample =
      static_cast<uint32_t>(std::clamp<int64_t>(GetTiffTagValue(directory, kBitsPerSample, 1), 0, 0xFFFF));
  state->compression = GetTiffTagValue(directory, kCompression, kNoCompression);
  state->orientation = GetTiffTagValue(directory, kOrientation, 1);
  state->planar = GetTiffTagValue(directory, kPlanarConfiguration, 1);
  state->predictor = GetTiffTagValue(directory, kPredictor, 1);
  if (int32_t answer = CheckPhotometric(directory, *state, info); answer != 0) return answer;

  // Every strip the data step decodes needs its offset.
  const uint64_t strips = StripCount(info, *state) * (PlanarRgb(*state) ? 3 : 1);
  if (offsets->count < strips) return kTagMissing;
  try {
    state->strip_offsets.resize(strips);
  } catch (const std::bad_alloc&) {
    return IMAGE_NO_MEMORY;
  }
  for (uint64_t i = 0; i < strips; ++i)
    state->strip_offsets[i] = static_cast<uint32_t>(GetTiffValue(*offsets, static_cast<uint32_t>(i)));

  if (int32_t answer = CheckCodings(directory, *state); answer != 0) return answer;
  state->phase = 0;
  state->divisor = (options & (IMAGE_OPT_REDUCE | IMAGE_OPT_FORCE_8_BITS)) ? 2 : 1;
  info.reader = std::move(state);
  info.writes_every_row = true;
  return 0;
}

int32_t ReadTiffPalette(ImageMemStream*, ImageInfo& info, Rgb palette[256]) {
  const TiffState& state = StateOf(info);
  if (info.bits_per_pixel != 24) std::copy_n(state.colours, 1u << info.bits_per_pixel, palette);
  return 0;
}

// PackBits data unpacked a piece at a time: a literal or a run that goes on past the end of one
// piece goes on in the next. Data that end short leave the rest zero, as an untouched strip
// would be.
class PackBitsUnpacker {
 public:
  PackBitsUnpacker(const uint8_t* in, const uint8_t* end) : in_(in), end_(end) {}

  void Unpack(uint8_t* out, size_t size) {
    uint8_t* const out_end = out + size;
    if (literal_ != 0) {
      const size_t count = std::min(literal_, size);
      std::memcpy(out, in_, count);
      in_ += count;
      literal_ -= count;
      out += count;
    } else if (repeat_ != 0) {
      const size_t count = std::min(repeat_, size);
      std::memset(out, value_, count);
      repeat_ -= count;
      out += count;
    }
    while (out < out_end && in_ < end_) {
      const uint8_t n = *in_++;
      // With room for the longest run on both sides, a fixed-size move does any run: the
      // bytes past it are overwritten by what follows (or cleared at the end).
      const bool room = end_ - in_ >= 128 && out_end - out >= 128;
      if (n < 128) {
        const size_t literal = std::min<size_t>(size_t{n} + 1, static_cast<size_t>(end_ - in_));
        const size_t count = std::min<size_t>(literal, static_cast<size_t>(out_end - out));
        if (room)
          std::memcpy(out, in_, 128);
        else
          std::memcpy(out, in_, count);
        out += count;
        in_ += count;
        literal_ = literal - count;
      } else if (n > 128) {
        if (in_ == end_) break;
        const size_t run = 257u - n;
        const size_t count = std::min<size_t>(run, static_cast<size_t>(out_end - out));
        if (room)
          std::memset(out, *in_, 128);
        else
          std::memset(out, *in_, count);
        value_ = *in_++;
        out += count;
        repeat_ = run - count;
      }
    }
    std::memset(out, 0, static_cast<size_t>(out_end - out));
  }

 private:
  const uint8_t* in_;
  const uint8_t* end_;
  size_t literal_ = 0;  // bytes of a literal still to copy
  size_t repeat_ = 0;   // bytes of a run still to write
  uint8_t value_ = 0;
};

// One strip of `rows` rows of `row_bytes` bytes each. Uncompressed strips are read where they
// lie in the stream (`*decoded` points there); the others are decoded into `out`. With
// `predicted_rows` the rows keep the horizontal predictor's differences, for the caller to
// add up as it converts them.
int32_t DecodeTiffStrip(const SerialImageContext& load, const TiffState& state, uint64_t strip, uint64_t rows,
                        uint64_t row_bytes, uint32_t samples, bool predicted_rows, uint8_t* out,
                        const uint8_t** decoded) {
  const ImageMemStream& stream = *load.stream;
  const uint64_t offset = state.strip_offsets[strip];
  const size_t bytes = static_cast<size_t>(rows * row_bytes);
  *decoded = out;
  if (offset > stream.size) return IMAGE_READ_ERROR;
  const uint8_t* in = stream.base + offset;
  const uint8_t* end = stream.base + stream.size;
  switch (state.compression) {
    case kNoCompression:
      if (static_cast<uint64_t>(end - in) < bytes) return IMAGE_READ_ERROR;
      *decoded = in;
      return 0;
    case kPackBits: PackBitsUnpacker(in, end).Unpack(out, bytes); return 0;
    case kLzw: {
      const int32_t answer = DecodeTiffLzw(in, static_cast<size_t>(end - in), out, bytes);
      if (answer != 0) return answer;
      if (state.predictor == 2 && !predicted_rows)
        for (uint64_t row = 0; row < rows; ++row) UndoTiffPredictor(out + row * row_bytes, row_bytes, samples);
      return 0;
    }
    default: return IMAGE_UNSUPPORTED;
  }
}

void UpdatePercent(SerialImageContext& load, const TiffState& state, uint64_t rows_done) {
  load.info.percent =
      static_cast<int32_t>(std::min<uint64_t>(rows_done, static_cast<uint64_t>(load.info.height)) * 100 /
                           (static_cast<uint64_t>(load.info.height) * static_cast<uint64_t>(state.divisor)));
}

// Where decoded rows go: the DIB's padded rows, bottom-up, so that a top-left image (orientation
// 1) is turned over as it is written. Every byte of a row, padding included, is written.
struct DibRows {
  uint8_t* pixels;
  uint64_t stride;
  uint64_t height;
  uint64_t row_bytes;  // the packed bytes of a row, without padding
  bool turn_over;

  uint8_t* Row(uint64_t row) const { return pixels + (turn_over ? height - 1 - row : row) * stride; }
  void Pad(uint8_t* row) const { std::memset(row + row_bytes, 0, static_cast<size_t>(stride - row_bytes)); }
};

// How the stored samples of one row become the DIB's bytes (PredictedRgb3: RGB rows that still
// hold the horizontal predictor's differences).
enum class RowKind { Copy, Rgb3, PredictedRgb3, RgbExtra, Cmyk };

void ConvertRow(RowKind kind, const uint8_t* in, uint8_t* to, uint64_t width, uint32_t samples, uint64_t row_bytes) {
  switch (kind) {
    case RowKind::Copy: std::memcpy(to, in, static_cast<size_t>(row_bytes)); break;
    case RowKind::Rgb3: RgbToBgr(in, to, width); break;
    case RowKind::PredictedRgb3: UndoTiffPredictorRgbToBgr(in, to, width); break;
    case RowKind::RgbExtra:
      for (uint64_t x = 0; x < width; ++x, in += samples, to += 3) {
        to[0] = in[2];
        to[1] = in[1];
        to[2] = in[0];
      }
      break;
    case RowKind::Cmyk:
      for (uint64_t x = 0; x < width; ++x, in += samples, to += 3) {
        const int k = in[3];
        to[0] = static_cast<uint8_t>(std::max(0, 255 - in[2] - k));
        to[1] = static_cast<uint8_t>(std::max(0, 255 - in[1] - k));
        to[2] = static_cast<uint8_t>(std::max(0, 255 - in[0] - k));
      }
      break;
  }
}

// The strips of one image or plane, top row first, each decoded (unless it can be read where it
// lies) into `out`, at the strip's first row or, with `reuse`, at its start, and then handed to
// `emit` as (decoded bytes, first row, rows).
template <typename Emit>
int32_t DecodeTiffStrips(SerialImageContext& load, const TiffState& state, uint64_t first_strip, uint64_t row_bytes,
                         uint32_t samples, bool predicted_rows, uint8_t* out, bool reuse, Emit emit) {
  const uint64_t height = static_cast<uint64_t>(load.info.height);
  const uint64_t strips = (height + state.rows_per_strip - 1) / state.rows_per_strip;
  for (uint64_t strip = 0; strip < strips; ++strip) {
    const uint64_t first_row = strip * state.rows_per_strip;
    const uint64_t rows = std::min(state.rows_per_strip, height - first_row);
    const uint8_t* decoded = nullptr;
    if (int32_t answer = DecodeTiffStrip(load, state, first_strip + strip, rows, row_bytes, samples, predicted_rows,
                                         reuse ? out : out + first_row * row_bytes, &decoded);
        answer != 0)
      return answer;
    emit(decoded, first_row, rows);
    UpdatePercent(load, state, first_row + rows);
  }
  return 0;
}

// PackBits strips a few rows at a time, through a small piece of scratch that stays in the
// processor's cache while its rows are converted.
template <typename Convert>
int32_t DecodePackBitsStrips(SerialImageContext& load, const TiffState& state, uint64_t row_bytes, Convert convert) {
  const ImageMemStream& stream = *load.stream;
  const uint64_t height = static_cast<uint64_t>(load.info.height);
  const uint64_t piece_rows =
      std::clamp<uint64_t>(kPackBitsPieceBytes / std::max<uint64_t>(row_bytes, 1), 1, state.rows_per_strip);
  Scratch scratch(piece_rows * row_bytes);
  if (!scratch.get()) return IMAGE_NO_MEMORY;
  const uint64_t strips = (height + state.rows_per_strip - 1) / state.rows_per_strip;
  for (uint64_t strip = 0; strip < strips; ++strip) {
    const uint64_t offset = state.strip_offsets[strip];
    if (offset > stream.size) return IMAGE_READ_ERROR;
    PackBitsUnpacker unpacker(stream.base + offset, stream.base + stream.size);
    const uint64_t first_row = strip * state.rows_per_strip;
    const uint64_t last_row = std::min(first_row + state.rows_per_strip, height);
    for (uint64_t row = first_row; row < last_row; row += piece_rows) {
      const uint64_t rows = std::min(piece_rows, last_row - row);
      unpacker.Unpack(scratch.get(), static_cast<size_t>(rows * row_bytes));
      convert(scratch.get(), row, rows);
    }
    UpdatePercent(load, state, last_row);
  }
  return 0;
}

int32_t DecodeTiffStripPixels(SerialImageContext& load, const TiffState& state, const DibRows& dib) {
  const uint64_t width = static_cast<uint64_t>(load.info.width);
  const uint32_t samples = state.samples_per_pixel;
  RowKind kind = RowKind::Copy;
  if (state.photometric == kSeparated)
    kind = RowKind::Cmyk;
  else if (state.photometric == kRgb)
    kind = samples != 3 ? RowKind::RgbExtra : state.predictor == 2 ? RowKind::PredictedRgb3 : RowKind::Rgb3;
  const uint64_t row_bytes = kind == RowKind::Copy ? dib.row_bytes : width * samples;
  const auto convert = [&](const uint8_t* in, uint64_t first_row, uint64_t rows) {
    for (uint64_t r = 0; r < rows; ++r, in += row_bytes) {
      uint8_t* to = dib.Row(first_row + r);
      ConvertRow(kind, in, to, width, samples, dib.row_bytes);
      dib.Pad(to);
    }
  };
  if (state.compression == kPackBits) return DecodePackBitsStrips(load, state, row_bytes, convert);
  // Uncompressed strips need no room of their own.
  Scratch scratch(state.compression == kNoCompression ? 0 : state.rows_per_strip * row_bytes);
  if (state.compression != kNoCompression && !scratch.get()) return IMAGE_NO_MEMORY;
  return DecodeTiffStrips(load, state, 0, row_bytes, samples, kind == RowKind::PredictedRgb3, scratch.get(), true,
                          convert);
}

int32_t DecodeTiffPlanes(SerialImageContext& load, const TiffState& state, const DibRows& dib) {
  if (!PlanarRgb(state)) return DecodeTiffStripPixels(load, state, dib);
  const uint64_t width = static_cast<uint64_t>(load.info.width);
  const uint64_t plane = width * static_cast<uint64_t>(load.info.height);
  Scratch planes(plane * 3);
  if (!planes.get()) return IMAGE_NO_MEMORY;
  const uint64_t strips_per_plane = state.strip_offsets.size() / 3;
  for (uint64_t p = 0; p < 3; ++p) {
    uint8_t* plane_start = planes.get() + p * plane;
    if (int32_t answer = DecodeTiffStrips(load, state, p * strips_per_plane, width, 1, false, plane_start, false,
                                          [&](const uint8_t* in, uint64_t first_row, uint64_t rows) {
                                            uint8_t* to = plane_start + first_row * width;
                                            if (in != to) std::memcpy(to, in, static_cast<size_t>(rows * width));
                                          });
        answer != 0)
      return answer;
  }
  for (uint64_t row = 0; row < static_cast<uint64_t>(load.info.height); ++row) {
    const uint8_t* red = planes.get() + row * width;
    const uint8_t* green = red + plane;
    const uint8_t* blue = green + plane;
    uint8_t* to = dib.Row(row);
    for (uint64_t x = 0; x < width; ++x, to += 3) {
      to[0] = blue[x];
      to[1] = green[x];
      to[2] = red[x];
    }
    dib.Pad(dib.Row(row));
  }
  return 0;
}

uint64_t PackedRowBytes(const SerialImageContext& load) {
  return (static_cast<uint64_t>(load.info.bits_per_pixel) * static_cast<uint64_t>(load.info.width) + 7) / 8;
}

// The whole image goes to its final rows in the first step: decoded, turned over when its
// origin is the top left, and RGB made the DIB's BGR, strip by strip while the strip is in the
// cache. The later steps keep the load's three-step progress.
int32_t DecodeTiffImage(SerialImageContext& load, const TiffState& state) {
  if (state.orientation != 1 && state.orientation != 4) return IMAGE_UNSUPPORTED;
  const uint64_t height = static_cast<uint64_t>(load.info.height);
  const DibRows dib{load.pixels, load.row_stride, height, PackedRowBytes(load), state.orientation == 1};
  if (dib.row_bytes > dib.stride || dib.stride * height > load.pixel_bytes) return IMAGE_NO_MEMORY;
  return DecodeTiffPlanes(load, state, dib);
}

int32_t ReadTiffData(SerialImageContext& load, bool final) {
  TiffState& state = StateOf(load.info);
  if (final) return IMAGE_FINISHED;
  switch (state.phase) {
    case 0:
      if (int32_t answer = DecodeTiffImage(load, state); answer != 0) return answer;
      break;
    case 1:
    case 2: break;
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
