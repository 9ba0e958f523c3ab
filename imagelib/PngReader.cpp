// The PNG reader: every standard colour type and depth, interlaced or not, with tRNS
// transparency given back as a side-by-side mask (option 0x2000) or as 32-bit premultiplied
// pixels (0x20000). The header step notes where the IDAT chunks lie; the data step inflates
// them where they are, as one stream, row by row into the DIB. CRCs and the zlib checksum are
// not checked.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "FormatTable.h"
#include "Inflate.h"
#include "LibraryMessages.h"
#include "PngPixels.h"
#include "PngUnfilter.h"

namespace imagelib {
namespace {

// Reader error codes; PngErrorText turns each into text.
enum : int32_t {
  kBadHeader = 1900,
  kBadData = 1901,
  kBadPalette = 1902,
  kBadBackground = 1903,
  kBadTransparency = 1904,
  kBadImageData = 1905,
  kNoImageData = 1906,
};

enum : uint8_t { kGrey = 0, kColour = 2, kPalette = 3, kGreyAlpha = 4, kColourAlpha = 6 };

// Reader state made by the header step and kept in the load's info.reader until the data step. Its
// palette, alphas and chosen output decide the DIB form.
struct PngState final : ImageReaderState {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, colour_type = 0;
  bool interlaced = false;
  uint32_t samples = 1;
  uint32_t output_bits = 8;
  uint32_t table_size = 0;  // palette or grey entries a pixel can name (2^depth, at most 256)
  bool alpha_channel = false;

  Rgb palette[256] = {};
  // Alpha of each palette or grey index; the constructor sets all to 255 until tRNS lowers some.
  uint8_t alpha[256];
  uint32_t plte_count = 0;
  bool plte = false;
  uint32_t trns_count = 0;
  // Highest palette index whose tRNS alpha is below 255, or -1 when every alpha read is 255.
  int32_t last_transparent = -1;
  uint8_t trns_grey = 0;
  uint8_t trns_colour[3] = {};
  bool transparency = false;

  // mask_mode gives the side-by-side mask and mode32 gives 32-bit premultiplied pixels.
  // clean_mask24 is set when no true white entry could be made for the mask.
  bool mask_mode = false;
  bool mode32 = false;
  bool clean_mask24 = false;
  int32_t transparent_index = -1;
  uint8_t black = 0, white = 0;
  uint32_t palette_count = 0;

  struct Chunk {
    size_t start, length;
  };
  std::vector<Chunk> idat;  // within the stream, which lives as long as the load
  // Running total of IDAT lengths, checked against MaxImageBytes as each chunk is listed.
  uint64_t idat_bytes = 0;

  PngState() { std::memset(alpha, 255, sizeof alpha); }
};

PngState& StateOf(ImageInfo& info) { return static_cast<PngState&>(*info.reader); }

void GetPngInfo(ImageFormatInfo& info) { GetFormatInfo(FormatPng, info); }

void Diagnostic(const char* text) { ShowLibraryMessage(u"PNG Library Error", text); }

bool ReadBytes(ImageMemStream* stream, void* to, size_t count) {
  // True only when all `count` bytes were read.
  return StreamRead(to, 1, count, stream) == static_cast<int64_t>(count);
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool ReadU32(ImageMemStream* stream, uint32_t& value) {
  uint8_t bytes[4];
  if (!ReadBytes(stream, bytes, 4)) return false;
  value = BigEndian32(bytes);
  return true;
}

// The chunk type in lower case, so that names compare without regard to case.
uint32_t TypeTag(const uint8_t type[4]) {
  uint8_t lower[4];
  // Setting bit 5 lowers ASCII capitals, so "IDAT" and "idat" both give the tag of "idat".
  for (int i = 0; i < 4; ++i) lower[i] = static_cast<uint8_t>(type[i] | 0x20);
  return BigEndian32(lower);
}

// Packs four characters big-endian, matching what TypeTag gives for lower-case names.
constexpr uint32_t Tag(const char (&name)[5]) {
  return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) | (uint32_t(uint8_t(name[2])) << 8) |
         uint32_t(uint8_t(name[3]));
}

bool GoodDepth(uint8_t colour_type, uint8_t depth) {
  switch (colour_type) {
    case kGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kColour:
    case kGreyAlpha:
    case kColourAlpha: return depth == 8 || depth == 16;
    default: return false;
  }
}

bool ReadIhdr(ImageMemStream* stream, PngState& s) {
  // Starts at offset 8, just past the 8-byte PNG signature, which is not checked here. IHDR must
  // come first, and its length, type and 13 data bytes are read at once.
  StreamSeek(stream, 8, 0);
  uint8_t chunk[8 + 13];
  if (!ReadBytes(stream, chunk, sizeof chunk)) return false;
  if (BigEndian32(chunk) != 13 || TypeTag(chunk + 4) != Tag("ihdr")) return false;
  const uint8_t* d = chunk + 8;
  s.width = BigEndian32(d);
  s.height = BigEndian32(d + 4);
  s.depth = d[8];
  s.colour_type = d[9];
  // Sizes above 2^31 - 1, unknown methods and pairs of depth and colour type that PNG does not
  // define cannot be decoded.
  if (s.width == 0 || s.height == 0 || s.width > 0x7FFFFFFFu || s.height > 0x7FFFFFFFu) return false;
  // d[10] is the compression method, d[11] the filter method and d[12] the interlace method (0 or
  // 1).
  if (!GoodDepth(s.colour_type, s.depth) || d[10] != 0 || d[11] != 0 || d[12] > 1) return false;
  s.interlaced = d[12] == 1;
  StreamSeek(stream, 4, 1);  // CRC
  switch (s.colour_type) {
    case kGrey:
    case kGreyAlpha:
    case kPalette:
      // A DIB holds 1, 4 or 8 bits per index, so depth 2 widens to 4 and depth 16 keeps its high
      // byte at 8.
      s.output_bits = s.depth == 2 ? 4 : s.depth > 8 ? 8 : s.depth;
      s.samples = s.colour_type == kGreyAlpha ? 2 : 1;
      s.alpha_channel = s.colour_type == kGreyAlpha;
      break;
    default:
      s.output_bits = 24;
      s.samples = s.colour_type == kColourAlpha ? 4 : 3;
      s.alpha_channel = s.colour_type == kColourAlpha;
      break;
  }
  s.table_size = s.depth >= 8 ? 256 : 1u << s.depth;
  if (s.colour_type == kGrey || s.colour_type == kGreyAlpha) {
    // The grey ramp over the whole palette; the ramp's step follows the depth.
    const uint32_t palette_size = 1u << s.output_bits;
    // Depth 1 steps by 256, clamped to 0 and 255. Depth 2 steps by 85 (0, 85, 170, 255), depth 4
    // by 17, and depths 8 and 16 by 1. Entries past the top stay at 255.
    const uint32_t step = s.depth == 2 ? 85 : 256 / (palette_size - 1);
    for (uint32_t i = 0; i < 256; ++i) {
      const auto grey = static_cast<uint8_t>(std::min<uint32_t>(i * step, 255));
      s.palette[i] = Rgb{grey, grey, grey};
    }
  }
  return true;
}

int32_t ReadPlte(ImageMemStream* stream, PngState& s, uint32_t length) {
  const uint32_t room = s.output_bits >= 8 ? 256 : 1u << s.output_bits;
  // Colours beyond the output palette's room are not read; ReadChunks' seek skips them. At depth 2
  // the room is 16.
  const uint32_t count = std::min(length / 3, room);
  uint8_t bytes[256 * 3];
  if (!ReadBytes(stream, bytes, count * 3)) return kBadPalette;
  for (uint32_t i = 0; i < 256; ++i)
    s.palette[i] = i < count ? Rgb{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]} : Rgb{0, 0, 0};
  s.plte_count = count;
  s.plte = true;
  return 0;
}

int32_t ReadTrns(ImageMemStream* stream, PngState& s, uint32_t length) {
  uint8_t bytes[256];
  switch (s.colour_type) {
    case kPalette: {
      // Alphas beyond the palette name no colour; they are dropped.
      const uint32_t count = std::min(length, s.plte ? s.plte_count : s.table_size);
      if (!ReadBytes(stream, bytes, count)) return kBadTransparency;
      for (uint32_t i = 0; i < count; ++i) {
        s.alpha[i] = bytes[i];
        if (bytes[i] != 255) s.last_transparent = static_cast<int32_t>(i);
      }
      s.trns_count = count;
      s.transparency = true;
      break;
    }
    case kGrey:
      if (length < 2 || !ReadBytes(stream, bytes, 2)) return kBadTransparency;
      // A grey key is stored in two bytes. The high byte serves at depth 16 and the low byte at
      // other depths, and it then serves as the index into the grey ramp.
      s.trns_grey = s.depth == 16 ? bytes[0] : bytes[1];
      s.alpha[s.trns_grey] = 0;
      // The transparent grey entry's colour becomes black.
      s.palette[s.trns_grey] = Rgb{0, 0, 0};
      s.transparency = true;
      break;
    case kColour:
      if (length < 6 || !ReadBytes(stream, bytes, 6)) return kBadTransparency;
      for (int c = 0; c < 3; ++c) s.trns_colour[c] = s.depth == 16 ? bytes[2 * c] : bytes[2 * c + 1];
      s.transparency = true;
      break;
    default: break;
  }
  return 0;
}

int Sum(const Rgb& c) { return c.red + c.green + c.blue; }
bool IsBlack(const Rgb& c) { return Sum(c) == 0; }
bool IsWhite(const Rgb& c) { return Sum(c) == 765; }

// The black and white entries of the mask. A spare entry (one beyond the colours the image
// can name, or the transparent entry, which the image half never shows) is taken for black or
// white where the palette has none.
void ChooseMaskEntries(PngState& s) {
  // Worked example, 1-bit grey with tRNS grey 1: entry 1 is blackened, so black is 0 and white
  // (not t) is also 0. Entry 1 is a black transparent spare, so it becomes white and white is 1.
  const int32_t table = static_cast<int32_t>(s.table_size);
  const int32_t t = s.transparent_index;
  const int32_t used = s.colour_type == kPalette && s.plte ? static_cast<int32_t>(s.plte_count) : table;
  int32_t black = 0, white = -1;
  for (int32_t i = 0; i < table; ++i) {
    if (Sum(s.palette[i]) < Sum(s.palette[black])) black = i;
    if (i != t && (white < 0 || Sum(s.palette[i]) > Sum(s.palette[white]))) white = i;
  }
  if (white < 0) white = black;
  int32_t spare = -1;
  for (int32_t i = black + 1; i < table && spare < 0; ++i)
    if (IsBlack(s.palette[i]) && (i == t || i >= used)) spare = i;
  // With no spare and fewer than 256 entries used, the first unused entry is made black when the
  // darkest entry is not pure black, and the one after it is the spare.
  if (spare < 0 && table < 256) {
    if (!IsBlack(s.palette[black])) {
      s.palette[table] = Rgb{0, 0, 0};
      black = table;
      if (table + 1 < 256) spare = table + 1;
    } else {
      spare = table;
    }
  }
  if (!IsBlack(s.palette[black]) && t >= 0 && t < 256) {
    s.palette[t] = Rgb{0, 0, 0};
    black = t;
  }
  // Without a spare to turn white, white falls back to entry 0 or 1 and clean_mask24 is set.
  if (!IsWhite(s.palette[white])) {
    if (spare >= 0 && spare != black) {
      s.palette[spare] = Rgb{255, 255, 255};
      white = spare;
    } else {
      white = black == 0 ? 1 : 0;
      s.clean_mask24 = true;
    }
  }
  s.black = static_cast<uint8_t>(black);
  s.white = static_cast<uint8_t>(white);
}

// Walks the chunks after IHDR until IEND or until a length or type cannot be read. IDAT data are
// only listed by position and length, not read. PLTE is read only for palette images, bKGD is only
// size-checked against the bytes left, tRNS is parsed, and other chunks are skipped.
int32_t ReadChunks(ImageMemStream* stream, PngState& s) {
  for (;;) {
    uint32_t length = 0;
    uint8_t type[4];
    if (!ReadU32(stream, length) || !ReadBytes(stream, type, 4)) break;
    const size_t start = stream->position;
    const uint64_t remaining = stream->size - start;
    const uint32_t tag = TypeTag(type);
    if (tag == Tag("iend")) break;
    int32_t answer = 0;
    if (tag == Tag("idat")) {
      // An IDAT that claims more bytes than remain is an error rather than a truncated list.
      if (length > remaining) return kBadData;
      s.idat_bytes += length;
      if (s.idat_bytes > MaxImageBytes()) return IMAGE_NO_MEMORY;
      if (length > 0) s.idat.push_back({start, length});
    } else if (tag == Tag("plte")) {
      if (s.colour_type == kPalette) answer = ReadPlte(stream, s, length);
    } else if (tag == Tag("bkgd")) {
      const uint32_t size = s.colour_type == kPalette ? 1 : (s.colour_type & 2) ? 6 : 2;
      // bKGD needs 1 byte for a palette index, 6 for colour types (bit 2 set) and 2 for grey. Its
      // contents are not used.
      if (remaining < size) answer = kBadBackground;
    } else if (tag == Tag("trns")) {
      answer = ReadTrns(stream, s, length);
    }
    if (answer != 0) return answer;
    // A chunk reaching beyond the data leaves nothing to read after it: the list ends there.
    StreamSeek(stream, static_cast<int64_t>(start) + length + 4, 0);
  }
  return 0;
}

int32_t ReadPngHeader(const char16_t*, ImageMemStream* stream, ImageInfo& info, uint32_t options) {
  auto state = std::make_unique<PngState>();
  PngState& s = *state;
  if (!ReadIhdr(stream, s)) {
    Diagnostic("PNG ERROR: Problems reading PNG header info.");
    return kBadHeader;
  }
  // Bytes of one filtered row. For example, 1000 pixels of 16-bit colour with alpha take 1000 x 16
  // x 4 / 8 = 8000 bytes, and two such rows are checked against the limit.
  const uint64_t row_bytes = (uint64_t{s.width} * s.depth * s.samples + 7) / 8;
  if (2 * row_bytes > MaxImageBytes()) return IMAGE_NO_MEMORY;
  if (int32_t answer = ReadChunks(stream, s); answer != 0) return answer;

  uint32_t palette_size = s.output_bits >= 8 ? 256 : 1u << s.output_bits;
  // An alpha channel with option PNG_ALPHA selects 32-bit output.
  if (s.alpha_channel && (options & IMAGE_OPT_PNG_ALPHA)) s.mode32 = true;
  // tRNS transparency with the mask option becomes 32-bit output when PNG_ALPHA is also set, and a
  // mask otherwise. Plain colour images keep 24 bits and are masked by key comparison.
  if (s.transparency && (options & IMAGE_OPT_TRANSPARENCY_MASK)) {
    if (options & IMAGE_OPT_PNG_ALPHA) {
      s.mode32 = true;
    } else if (s.colour_type == kPalette && s.last_transparent < 0) {
      // Every alpha is 255: nothing is transparent, so no mask is made.
    } else {
      s.mask_mode = true;
      if (s.colour_type != kColour) {
        // Indices of 1, 2 and 4 bits are widened to bytes so that the mask half fits beside them.
        s.output_bits = 8;
        palette_size = 256;
        // Only this one index is shown as transparent in the mask.
        s.transparent_index = s.colour_type == kGrey ? s.trns_grey : s.last_transparent;
        ChooseMaskEntries(s);
      }
    }
  }
  if (s.mode32) s.output_bits = 32;
  // 32-bit output carries no palette.
  s.palette_count = s.mode32 ? 0 : palette_size;

  // The mask doubles the DIB width, and the doubled width must still fit in int32.
  const uint64_t width = s.mask_mode ? uint64_t{s.width} * 2 : s.width;
  if (width > 0x7FFFFFFFu) return IMAGE_NO_MEMORY;
  info.width = static_cast<int32_t>(width);
  info.height = static_cast<int32_t>(s.height);
  info.bits_per_pixel = static_cast<int32_t>(s.output_bits);
  // The state reaches the load only on success; earlier returns free it.
  info.reader = std::move(state);
  return 0;
}

int32_t ReadPngPalette(ImageMemStream*, ImageInfo& info, Rgb palette[256]) {
  const PngState& s = StateOf(info);
  // Entries beyond palette_count are grey 128.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = i < s.palette_count ? s.palette[i] : Rgb{128, 128, 128};
  return 0;
}

PngPixelLayout LayoutFor(const SerialImageContext& load, const PngState& s) {
  PngPixelLayout l;
  l.width = s.width;
  l.height = s.height;
  l.depth = s.depth;
  l.samples = s.samples;
  l.output_bits = s.output_bits;
  // The stride uses the load's width, which is doubled in mask mode, so each DIB row holds both
  // halves.
  l.stride = DibStride(static_cast<uint64_t>(load.info.width), s.output_bits);
  l.pixels = load.pixels;
  l.transparent = s.transparent_index;
  l.black = s.black;
  l.white = s.white;
  std::memcpy(l.key, s.trns_colour, 3);
  const bool colour = s.colour_type == kColour || s.colour_type == kColourAlpha;
  if (s.mode32) {
    if (s.alpha_channel) {
      l.output = PngOutput::Premultiplied;
      l.grey_colour = !colour;
    } else if (colour) {
      l.output = PngOutput::KeyedBgra;
    } else {
      l.output = PngOutput::Lookup;
      for (int i = 0; i < 256; ++i) {
        const Rgb& c = s.palette[i];
        const uint32_t a = s.alpha[i];
        // Colours are premultiplied in the table: red 200 at alpha 128 stores 100.
        l.table[i][0] = static_cast<uint8_t>(c.blue * a / 255);
        l.table[i][1] = static_cast<uint8_t>(c.green * a / 255);
        l.table[i][2] = static_cast<uint8_t>(c.red * a / 255);
        l.table[i][3] = static_cast<uint8_t>(a);
      }
    }
  } else if (colour) {
    l.output = s.mask_mode ? PngOutput::BgrMask : PngOutput::Bgr;
  } else {
    l.output = s.mask_mode ? PngOutput::IndexMask : PngOutput::Index;
  }
  return l;
}

int32_t Decode(SerialImageContext& load, PngState& s) {
  std::vector<std::span<const uint8_t>> pieces;
  pieces.reserve(s.idat.size());
  // The IDAT bytes are read in place from the stream's buffer and inflated as one zlib stream, so
  // the stream must still be open.
  for (const PngState::Chunk& c : s.idat) pieces.emplace_back(load.stream->base + c.start, c.length);
  PngPixelWriter writer(LayoutFor(load, s));
  PngUnfilter unfilter(s.width, s.height, uint32_t{s.depth} * s.samples, s.interlaced, writer);
  // Data after the last row are ignored, so the inflate may stop once it has passed them by a
  // margin; the bound keeps a stream that expands without end from running on.
  const uint64_t expected = PngUnfilter::FilteredSize(s.width, s.height, uint64_t{s.depth} * s.samples, s.interlaced);
  // For example, 100000 expected bytes give a limit of 100000 + 25000 + 65536 = 190536.
  const uint64_t limit = expected + expected / 4 + 65536;
  const InflateResult result =
      InflateZlib(pieces, unfilter, static_cast<size_t>(std::min<uint64_t>(limit, std::numeric_limits<size_t>::max())));
  switch (result.status) {
    case InflateStatus::Ok:
    // Reaching the output limit counts as success: the rows were already written before it.
    case InflateStatus::OutputLimit: break;
    case InflateStatus::BadHeader:
      Diagnostic("PNG ERROR: PngProcessData(), MSG_BAD_PNG_DATA(0).");
      return kBadImageData;
    case InflateStatus::BadBlockType:
      Diagnostic("PNG ERROR: PngProcessData(), MSG_BAD_PNG_DATA(1), bad compression code encountered.");
      return kBadImageData;
    case InflateStatus::Truncated: return kBadImageData;
    default: Diagnostic("PNG ERROR: PngExtractHuffSym(), MSG_BAD_PNG_DATA"); return kBadImageData;
  }
  // A row with a filter byte above 4 fails the whole image, though the rows already written stay.
  return unfilter.BadFilter() ? kBadImageData : int32_t{IMAGE_FINISHED};
}

// Called twice per load. First, without `final`, it records the output choices on the load and
// decodes. Then, with `final`, it frees the chunk list and sets the result's colour count. Without
// a reader state the final call still finishes, and the first call reports no memory.
int32_t ReadPngData(SerialImageContext& load, bool final) {
  if (!load.info.reader) return final ? int32_t{IMAGE_FINISHED} : int32_t{IMAGE_NO_MEMORY};
  PngState& s = StateOf(load.info);
  if (final) {
    // Swapping with an empty vector frees the list's storage, not just its contents.
    std::vector<PngState::Chunk>().swap(s.idat);
    // The result keeps the number of its colours in the header.
    if (load.locked_dib) {
      BITMAPINFOHEADER header;
      // The header is copied out and back with memcpy, so the locked block's alignment does not
      // matter.
      std::memcpy(&header, load.locked_dib, sizeof header);
      header.biClrUsed = s.palette_count;
      std::memcpy(load.locked_dib, &header, sizeof header);
    }
    return IMAGE_FINISHED;
  }
  // Options for outputs not produced are cleared, and the transparent index and clean-mask flag
  // are passed on, so later steps of the load see which form the DIB took.
  if (!s.mode32) load.options &= ~uint32_t{IMAGE_OPT_PNG_ALPHA};
  if (!s.mask_mode) load.options &= ~uint32_t{IMAGE_OPT_TRANSPARENCY_MASK};
  if (s.mask_mode) load.transparent_index = s.transparent_index;
  if (s.clean_mask24) load.options |= IMAGE_OPT_CLEAN_MASK_24;
  // A file without IDAT chunks, or a load whose stream is already dropped, has nothing to decode.
  if (s.idat.empty() || !load.stream) return kNoImageData;
  return Decode(load, s);
}

const char16_t* PngErrorText(int32_t code) {
  switch (code) {
    case kBadHeader: return u"PNG header chunk is invalid";
    case kBadData: return u"PNG data chunk is invalid";
    case kBadPalette: return u"PNG palette chunk is invalid";
    case kBadBackground: return u"PNG background chunk is invalid";
    case kBadTransparency: return u"PNG transparent chunk is invalid";
    case kBadImageData: return u"PNG image data is invalid";
    case kNoImageData: return u"No PNG image data to process";
    // Codes this reader does not define have no text.
    default: return nullptr;
  }
}

}  // namespace

// The handler's members, in order: format info, header step, palette step, data step and error
// text.
const ImageFormatHandler kPngHandler = {GetPngInfo, ReadPngHeader, ReadPngPalette, ReadPngData, PngErrorText};

}  // namespace imagelib
