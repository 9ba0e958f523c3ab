/*
 * Checks the PNG reader against a reference decoding built on libpng and against files assembled
 * in the test. CorpusNames picks the fixtures, ReadResult turns a result DIB into top-down RGBA,
 * and Expect derives from the reference's pixels the width, bit count, option bits and RGBA the
 * reader should answer for given options. The corpus tests compare the two under all four
 * combinations of mask and alpha. Further tests cover error codes and their texts, the message
 * callback, tolerance of odd files, palette transparency cases, the size limit, short data and
 * IDAT data split anywhere, with PutBe32, PutChunk, StoredZlib and MakePngOfChunks building the
 * files.
 */
#include <dirent.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"
#include "PngReference.h"
#include "imagelib/FormatTable.h"

namespace png_reader_test {

using namespace imagetest;

namespace {

// Adds nothing of its own; the tests share ImageLeakCheck as their fixture.
class PngReader : public ImageLeakCheck {};

constexpr uint32_t kMask = IMAGE_OPT_TRANSPARENCY_MASK;
constexpr uint32_t kAlpha = IMAGE_OPT_PNG_ALPHA;

std::string PngFixture(const std::string& name) { return Fixture("png/" + name); }

// Collects fixture names starting gen- or im- and ending .png, sorted because readdir gives no
// fixed order; a missing directory gives an empty list, which the corpus test's size check
// rejects.
std::vector<std::string> CorpusNames() {
  std::vector<std::string> names;
  if (DIR* dir = opendir(Fixture("png").c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      // rfind at position 0 tests for a prefix; the size check keeps substr within the name.
      if ((name.rfind("gen-", 0) == 0 || name.rfind("im-", 0) == 0) && name.size() > 4 &&
          name.substr(name.size() - 4) == ".png")
        names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A result's pixels as top-down red, green, blue, alpha (alpha 255 below 32 bits).
struct Pixels {
  BITMAPINFOHEADER header{};
  std::vector<uint8_t> rgba;
};

// Rows are stored bottom-up, so walking y from biHeight - 1 down to 0 yields top-down pixels; a
// positive biHeight is assumed.
Pixels ReadResult(HGLOBAL dib) {
  Pixels p;
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  std::memcpy(&p.header, data, sizeof p.header);
  const BITMAPINFOHEADER& h = p.header;
  // The colour table follows the 40-byte BITMAPINFOHEADER.
  const auto* colours = reinterpret_cast<const RGBQUAD*>(data + 40);
  // Rows are padded to 4 bytes: 13 pixels at 24 bits are 312 bits, rounded up to 10 words, a
  // 40-byte stride.
  const size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
  for (int32_t y = h.biHeight - 1; y >= 0; --y) {
    const uint8_t* row = data + IMAGELIB_DIB_BITS_OFFSET + stride * static_cast<size_t>(y);
    for (int32_t x = 0; x < h.biWidth; ++x) {
      RGBQUAD c{};
      switch (h.biBitCount) {
        // One-bit pixels are read from the high bit down and four-bit pixels high nibble first;
        // other bit counts leave the pixel black.
        case 1: c = colours[(row[x / 8] >> (7 - x % 8)) & 1]; break;
        case 4: c = colours[(x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F]; break;
        case 8: c = colours[row[x]]; break;
        // RGBQUAD lists blue, green, red, so the stored byte order maps straight into it.
        case 24: c = RGBQUAD{row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255}; break;
        case 32: c = RGBQUAD{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]}; break;
        default: break;
      }
      p.rgba.insert(p.rgba.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue, h.biBitCount == 32 ? c.rgbReserved : uint8_t{255}});
    }
  }
  ImageGlobalUnlock(dib);
  return p;
}

// width counts both halves when a mask is expected; options holds only the mask and alpha bits the
// reader should leave set.
struct Expected {
  int32_t width = 0;
  int bits = 0;
  uint32_t options = 0;
  std::vector<uint8_t> rgba;
};

// What the reader should give for the reference's pixels: the colour with alpha dropped; with
// the mask, black and white halves where the image is transparent (for palette images, at the
// last entry with an alpha below 255 only); in 32 bits the colours premultiplied by alpha.
Expected Expect(const pngref::Image& ref, uint32_t options) {
  Expected e;
  // Colour types 4 and 6 carry an alpha channel, which bit 2 of the type marks.
  const bool alphaChannel = (ref.colourType & 4) != 0;
  // Output is 32-bit only with the alpha option, and then only for an alpha channel or for tRNS
  // when the mask option is also given.
  const bool mode32 = (options & kAlpha) && (alphaChannel || (ref.trns && (options & kMask)));
  const bool palette = ref.colourType == 3;
  // A mask needs tRNS and the mask option without the alpha option; a palette image also needs an
  // entry with alpha below 255, which lastTransparent marks.
  const bool mask = ref.trns && (options & kMask) && !(options & kAlpha) && !(palette && ref.lastTransparent < 0);
  const auto w = static_cast<int32_t>(ref.width);
  // The mask sits beside the picture, doubling the width.
  e.width = mask ? 2 * w : w;
  e.options = (mode32 ? kAlpha : 0) | (mask ? kMask : 0);
  // Truecolour types stay 24 bits and a mask forces 8, so a 4-bit palette image with a mask comes
  // out at 8 bits while without one it stays at 4; 16-bit grey also becomes 8.
  if (mode32)
    e.bits = 32;
  else if (ref.colourType == 2 || ref.colourType == 6)
    e.bits = 24;
  else if (mask || ref.depth >= 8)
    e.bits = 8;
  else
    e.bits = ref.depth == 1 ? 1 : 4;
  for (uint32_t y = 0; y < ref.height; ++y) {
    std::vector<uint8_t> left, right;
    for (uint32_t x = 0; x < ref.width; ++x) {
      const size_t i = y * ref.width + x;
      const uint8_t* c = &ref.rgba[4 * i];
      // A palette pixel is transparent only at the index lastTransparent; other pixels by alpha 0.
      bool clear = palette ? ref.index[i] == ref.lastTransparent : c[3] == 0;
      // At 16 bits the transparent grey or colour is compared by its high bytes only.
      if (ref.trns && ref.depth == 16 && ref.colourType == 0) clear = c[0] == ref.key[0] >> 8;
      if (ref.trns && ref.depth == 16 && ref.colourType == 2)
        clear = c[0] == ref.key[0] >> 8 && c[1] == ref.key[1] >> 8 && c[2] == ref.key[2] >> 8;
      // In 32 bits a pixel matching a grey or colour key becomes fully zero.
      if (mode32 && clear && !palette && !alphaChannel) {
        left.insert(left.end(), {0, 0, 0, 0});
      } else if (mode32) {
        // Premultiplied with truncating division: red 200 at alpha 128 gives 25600 / 255 = 100.
        left.insert(left.end(),
                    {uint8_t(c[0] * c[3] / 255), uint8_t(c[1] * c[3] / 255), uint8_t(c[2] * c[3] / 255), c[3]});
      } else if (mask) {
        // v = 0 blackens a transparent pixel and makes its mask entry white; an opaque pixel keeps
        // its colour over a black mask entry.
        const uint8_t v = clear ? 0 : 255;
        left.insert(left.end(), {uint8_t(c[0] & v), uint8_t(c[1] & v), uint8_t(c[2] & v), 255});
        right.insert(right.end(), {uint8_t(~v), uint8_t(~v), uint8_t(~v), 255});
      } else if (clear && ref.trns && ref.colourType == 0) {
        left.insert(left.end(), {0, 0, 0, 255});  // the transparent grey's entry is black
      } else {
        left.insert(left.end(), {c[0], c[1], c[2], 255});
      }
    }
    // Each row is the picture half followed by the mask half, which is empty without a mask.
    e.rgba.insert(e.rgba.end(), left.begin(), left.end());
    e.rgba.insert(e.rgba.end(), right.begin(), right.end());
  }
  return e;
}

// Every colour type and depth, plain and interlaced, with and without tRNS, under each of the
// four transparency options, equals libpng's decoding after resolving palettes, masks and
// premultiplication.
TEST_F(PngReader, CorpusMatchesLibpng) {
  const std::vector<std::string> names = CorpusNames();
  // At least 70 files are required so a missing or emptied corpus fails instead of passing with
  // nothing checked.
  ASSERT_GE(names.size(), 70u);
  for (const std::string& name : names) {
    const Bytes data = ReadFileBytes(PngFixture(name));
    const pngref::Image ref = pngref::Reference(data);
    ASSERT_TRUE(ref.ok) << name;
    for (uint32_t given : {0u, kMask, kAlpha, kMask | kAlpha}) {
      SCOPED_TRACE(name + " options " + std::to_string(given));
      uint32_t options = given;
      Result result;
      // options comes back rewritten; the bits the reader kept are compared below.
      ASSERT_EQ(LoadBytes(data, result, &options), IMAGE_FINISHED);
      const Expected e = Expect(ref, given);
      const Pixels got = ReadResult(result.dib);
      EXPECT_EQ(got.header.biWidth, e.width);
      EXPECT_EQ(got.header.biHeight, static_cast<int32_t>(ref.height));
      EXPECT_EQ(got.header.biBitCount, e.bits);
      EXPECT_EQ(options & (kMask | kAlpha), e.options);
      // Bit counts up to 8 have 1 << bits entries (16 at 4 bits), 24 bits are expected to report
      // 256 and 32 bits 0.
      EXPECT_EQ(got.header.biClrUsed, e.bits <= 8 ? 1u << e.bits : e.bits == 24 ? 256u : 0u);
      EXPECT_TRUE(got.rgba == e.rgba);
    }
  }
}

// An interlaced image decodes to the same DIB as its plain twin.
TEST_F(PngReader, InterlacedEqualsPlain) {
  for (const std::string& name : CorpusNames()) {
    // An interlaced name contains -i; its plain twin is the same name with those two characters
    // removed.
    const size_t at = name.find("-i");
    if (at == std::string::npos) continue;
    const std::string plain = name.substr(0, at) + name.substr(at + 2);
    SCOPED_TRACE(name);
    for (uint32_t given : {0u, kMask, kAlpha, kMask | kAlpha}) {
      Result a, b;
      uint32_t o1 = given, o2 = given;
      ASSERT_EQ(LoadBytes(ReadFileBytes(PngFixture(name)), a, &o1), IMAGE_FINISHED);
      ASSERT_EQ(LoadBytes(ReadFileBytes(PngFixture(plain)), b, &o2), IMAGE_FINISHED);
      // Block sizes must match first, so the byte comparison covers headers, padding and pixels
      // over the same length.
      const auto size = [](HGLOBAL h) { return ImageGlobalSize(h); };
      ASSERT_EQ(size(a.dib), size(b.dib));
      const auto* pa = static_cast<const uint8_t*>(ImageGlobalLock(a.dib));
      const auto* pb = static_cast<const uint8_t*>(ImageGlobalLock(b.dib));
      EXPECT_EQ(std::memcmp(pa, pb, size(a.dib)), 0);
      ImageGlobalUnlock(a.dib);
      ImageGlobalUnlock(b.dib);
    }
  }
}

struct ErrorCase {
  const char* file;
  int32_t code;
};

TEST_F(PngReader, InvalidFilesAnswerTheirCodes) {
  // Each file must fail with its own code and leave dib null.
  const ErrorCase cases[] = {
      {"bad-no-idat.png", 1906},    {"bad-deflate.png", 1905},     {"bad-filter.png", 1905},
      {"bad-depth-rgb4.png", 1900}, {"bad-depth-pal16.png", 1900}, {"bad-colour-type5.png", 1900},
      {"bad-zero-width.png", 1900}, {"bad-idat-length.png", 1901},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.file);
    Result result;
    EXPECT_EQ(LoadBytes(ReadFileBytes(PngFixture(c.file)), result), c.code);
    EXPECT_EQ(result.dib, nullptr);
  }
  // The PNG handler gives texts for some codes and null for a code it has none for, here 1907.
  const imagelib::ImageFormatHandler& handler = imagelib::FormatHandler(imagelib::FormatPng);
  EXPECT_EQ(std::u16string(handler.GetErrorText(1900)), u"PNG header chunk is invalid");
  EXPECT_EQ(std::u16string(handler.GetErrorText(1905)), u"PNG image data is invalid");
  EXPECT_EQ(std::u16string(handler.GetErrorText(1906)), u"No PNG image data to process");
  EXPECT_EQ(handler.GetErrorText(1907), nullptr);
}

// The callback is a plain function, so what it receives is kept in a global the test clears before
// each load.
std::vector<std::u16string> gMessages;
void RecordMessage(const char16_t* caption, const char16_t* text) {
  gMessages.push_back(std::u16string(caption) + u" | " + text);
}

// A library writes nothing of its own to the standard streams: what the reader found wrong goes
// to the host's message callback, when one is installed, and the result code tells the rest.
TEST_F(PngReader, MalformedFilesPrintNothingAndTellTheMessageCallback) {
  const struct {
    const char* file;
    const char16_t* message;
  } cases[] = {
      {"bad-zero-width.png", u"PNG Library Error | PNG ERROR: Problems reading PNG header info."},
      {"bad-colour-type5.png", u"PNG Library Error | PNG ERROR: Problems reading PNG header info."},
      {"bad-deflate.png",
       u"PNG Library Error | PNG ERROR: PngProcessData(), MSG_BAD_PNG_DATA(1), bad compression code encountered."},
      {"bad-filter.png", nullptr},
      {"bad-no-idat.png", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes data = ReadFileBytes(PngFixture(c.file));
    Result quiet;
    // The first load, before the callback is installed, must print nothing to standard error.
    testing::internal::CaptureStderr();
    EXPECT_NE(LoadBytes(data, quiet), IMAGE_FINISHED);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    gMessages.clear();
    ImageSetMessageCallback(RecordMessage);
    Result told;
    EXPECT_NE(LoadBytes(data, told), IMAGE_FINISHED);
    // Removed again so later loads run without it.
    ImageSetMessageCallback(nullptr);
    // A bad filter or a missing IDAT chunk sends no message; only the answer tells of it.
    EXPECT_EQ(gMessages, c.message ? std::vector<std::u16string>{c.message} : std::vector<std::u16string>{});
  }
}

// Lower-case chunk names are taken as their upper-case chunks, CRCs are not checked, and data
// after the last row are ignored.
TEST_F(PngReader, TolerantOfNamesCrcsAndTrailingData) {
  Result reference, lower, crc;
  // The bad-CRC file must give the reference's pixels, and the lower-case file the same pixels as
  // it.
  const Bytes good = ReadFileBytes(PngFixture("odd-bad-crc.png"));
  const pngref::Image ref = pngref::Reference(good);
  ASSERT_TRUE(ref.ok);
  ASSERT_EQ(LoadBytes(good, crc), IMAGE_FINISHED);
  EXPECT_TRUE(ReadResult(crc.dib).rgba == Expect(ref, 0).rgba);
  ASSERT_EQ(LoadBytes(ReadFileBytes(PngFixture("odd-lowercase.png")), lower), IMAGE_FINISHED);
  EXPECT_TRUE(ReadResult(lower.dib).rgba == ReadResult(crc.dib).rgba);

  const Bytes extra = ReadFileBytes(PngFixture("odd-extra-data.png"));
  const pngref::Image extraRef = pngref::Reference(extra);
  ASSERT_TRUE(extraRef.ok);
  // Bytes after the last row neither stop the load nor change the pixels.
  ASSERT_EQ(LoadBytes(extra, reference), IMAGE_FINISHED);
  EXPECT_TRUE(ReadResult(reference.dib).rgba == Expect(extraRef, 0).rgba);
}

// A tRNS chunk longer than the palette keeps the alphas of the palette's entries only.
TEST_F(PngReader, LongTransparencyIsClampedToThePalette) {
  const Bytes data = ReadFileBytes(PngFixture("odd-trns-long.png"));
  pngref::Image ref;
  ASSERT_TRUE(pngref::Decode(data.data(), data.size(), true, ref));
  uint32_t options = kMask | kAlpha;
  Result result;
  ASSERT_EQ(LoadBytes(data, result, &options), IMAGE_FINISHED);
  const Pixels got = ReadResult(result.dib);
  ASSERT_EQ(got.header.biBitCount, 32);
  const uint8_t alphas[8] = {255, 0, 255, 100, 7, 7, 7, 7};
  // Each pixel's alpha is looked up by its palette index from the reference.
  for (size_t i = 0; i < ref.index.size(); ++i) EXPECT_EQ(got.rgba[4 * i + 3], alphas[ref.index[i]]) << i;
}

TEST_F(PngReader, GreyRampsFollowTheDepth) {
  {
    Result result;
    // Two-bit grey becomes 4 bits with 16 entries: the four levels 0, 85, 170, 255 step by 255 /
    // 3, and the unused entries are 255.
    ASSERT_EQ(LoadBytes(ReadFileBytes(PngFixture("gen-c0-d2.png")), result), IMAGE_FINISHED);
    EXPECT_EQ(HeaderOf(result.dib).biBitCount, 4);
    const auto* log = static_cast<const LOGPALETTE*>(ImageGlobalLock(result.palette));
    const uint8_t expected[16] = {0, 85, 170, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    ASSERT_EQ(log->palNumEntries, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(log->palPalEntry[i].peRed, expected[i]) << i;
    ImageGlobalUnlock(result.palette);
  }
  {
    Result result;
    // Sixteen-bit grey becomes 8 bits with an identity ramp of 256 greys.
    ASSERT_EQ(LoadBytes(ReadFileBytes(PngFixture("gen-c0-d16.png")), result), IMAGE_FINISHED);
    EXPECT_EQ(HeaderOf(result.dib).biBitCount, 8);
    const auto* log = static_cast<const LOGPALETTE*>(ImageGlobalLock(result.palette));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(log->palPalEntry[i].peGreen, i);
    ImageGlobalUnlock(result.palette);
  }
}

TEST_F(PngReader, ReportsTheTransparentIndexOfTheMask) {
  Result result;
  uint32_t options = kMask | IMAGE_OPT_REPORT_TRANSPARENT;
  // Starts at -7 so the test sees the reader write it.
  int32_t transparent = -7;
  const Bytes data = ReadFileBytes(PngFixture("gen-c3-d4-t.png"));
  // Index 5 is the last entry with alpha below 255, so it is the one reported; the mask lifts the
  // 4-bit image to 8 bits.
  ASSERT_EQ(ImageLoadFileTransIndex(nullptr, data.data(), static_cast<uint32_t>(data.size()), &result.dib,
                                    &result.palette, &options, &transparent),
            IMAGE_FINISHED);
  EXPECT_EQ(transparent, 5);  // the alphas run 0, 128, 255, 40, 0, 128
  EXPECT_EQ(HeaderOf(result.dib).biBitCount, 8);
}

// PNG files built in the test: chunks with CRC 0 and a zlib stream of one stored block.
void PutBe32(Bytes& b, uint32_t v) {
  // Writes v most significant byte first, as PNG lengths and sizes are stored.
  b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// A chunk is length, four-letter type, data and a CRC, written here as 0 since the reader does not
// check CRCs.
void PutChunk(Bytes& png, const char* type, const Bytes& data) {
  PutBe32(png, static_cast<uint32_t>(data.size()));
  png.insert(png.end(), type, type + 4);
  png.insert(png.end(), data.begin(), data.end());
  PutBe32(png, 0);
}

// A zlib header, one final stored deflate block whose length and its complement are little-endian
// 16-bit values, the raw bytes, and 0 where the Adler-32 checksum goes; raw must stay under 65536
// bytes.
Bytes StoredZlib(const Bytes& raw) {
  Bytes z{
      0x78, 0x01, 0x01, uint8_t(raw.size()), uint8_t(raw.size() >> 8), uint8_t(~raw.size()), uint8_t(~raw.size() >> 8)};
  z.insert(z.end(), raw.begin(), raw.end());
  PutBe32(z, 0);
  return z;
}

// The zlib stream given as the data of one IDAT chunk each.
Bytes MakePngOfChunks(uint32_t width, uint32_t height, uint8_t depth, uint8_t type, const Bytes& plte,
                      const Bytes& trns, const std::vector<Bytes>& idat) {
  Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  PutBe32(ihdr, width);
  PutBe32(ihdr, height);
  // Compression, filter and interlace methods all 0: plain, non-interlaced rows.
  ihdr.insert(ihdr.end(), {depth, type, 0, 0, 0});
  PutChunk(png, "IHDR", ihdr);
  // PLTE and tRNS are written only when given, and each element of idat becomes one IDAT chunk,
  // empty ones included.
  if (!plte.empty()) PutChunk(png, "PLTE", plte);
  if (!trns.empty()) PutChunk(png, "tRNS", trns);
  for (const Bytes& chunk : idat) PutChunk(png, "IDAT", chunk);
  PutChunk(png, "IEND", {});
  return png;
}

Bytes MakePng(uint32_t width, uint32_t height, uint8_t depth, uint8_t type, const Bytes& plte, const Bytes& trns,
              const Bytes& filtered) {
  return MakePngOfChunks(width, height, depth, type, plte, trns, {StoredZlib(filtered)});
}

// A full palette without pure black or white: the transparent entry becomes black, and the
// mask is delivered in 24 bits, pure black and white.
TEST_F(PngReader, FullPaletteWithoutBlackOrWhiteCleansTheMask) {
  Bytes plte;
  // Red runs 0 to 255 over green 100 and blue 50, so no entry is pure black or white.
  for (int i = 0; i < 256; ++i) plte.insert(plte.end(), {uint8_t(i), 100, 50});
  // Filter byte 0, then indices 5, 7, 200, 5; the tRNS makes only index 5 transparent.
  const Bytes filtered{0, 5, 7, 200, 5};
  uint32_t options = kMask;
  Result result;
  ASSERT_EQ(LoadBytes(MakePng(4, 1, 8, 3, plte, {255, 255, 255, 255, 255, 0}, filtered), result, &options),
            IMAGE_FINISHED);
  // The reader reports through IMAGE_OPT_CLEAN_MASK_24 that it chose 24 bits, with transparent
  // pixels black beside white mask entries.
  EXPECT_TRUE(options & IMAGE_OPT_CLEAN_MASK_24);
  const Pixels got = ReadResult(result.dib);
  ASSERT_EQ(got.header.biBitCount, 24);
  ASSERT_EQ(got.header.biWidth, 8);
  const std::vector<uint8_t> expected{0,   0,   0,   255, 7, 100, 50, 255, 200, 100, 50, 255, 0,   0,   0,   255,
                                      255, 255, 255, 255, 0, 0,   0,  255, 0,   0,   0,  255, 255, 255, 255, 255};
  EXPECT_EQ(got.rgba, expected);
}

// A tRNS chunk whose alphas are all 255 makes nothing transparent: no mask.
TEST_F(PngReader, OpaqueTransparencyChunkMakesNoMask) {
  uint32_t options = kMask;
  Result result;
  // Indices 1 and 0 give the second then the first palette colour.
  ASSERT_EQ(LoadBytes(MakePng(2, 1, 8, 3, {10, 20, 30, 40, 50, 60}, {255, 255}, {0, 1, 0}), result, &options),
            IMAGE_FINISHED);
  // With no alpha below 255 the mask bit is cleared and the width stays 2.
  EXPECT_EQ(options & kMask, 0u);
  EXPECT_EQ(HeaderOf(result.dib).biWidth, 2);
  EXPECT_EQ(DibToRgb(result.dib), (Bytes{40, 50, 60, 10, 20, 30}));
}

// Header sizes beyond the library's limit answer 1 before anything is allocated.
TEST_F(PngReader, SizesAreCheckedAgainstTheLimit) {
  // The limit is saved and restored so other tests keep the limit they had.
  const uint64_t saved = imagelib::MaxImageBytes();
  imagelib::SetMaxImageBytes(1 << 20);
  // Each size needs more than the 1 MiB limit: 100000 by 100000 RGB alone is 30 000 000 000 bytes,
  // and the other two exceed 4 GiB.
  for (const auto& [w, h, depth, type] : {std::tuple{100000u, 100000u, 8, 2}, std::tuple{0x7FFFFFFFu, 1u, 16, 6},
                                          std::tuple{0x7FFFFFFFu, 0x7FFFFFFFu, 1, 0}}) {
    Result result;
    EXPECT_EQ(LoadBytes(MakePng(w, h, uint8_t(depth), uint8_t(type), {}, {}, {0, 0, 0}), result), IMAGE_NO_MEMORY);
  }
  imagelib::SetMaxImageBytes(saved);
}

// Rows the data do not reach stay 0; the image still loads, as a short stream still ends well.
TEST_F(PngReader, ShortDataLeavesTheRestBlack) {
  Result result;
  // A 2 by 2 grey image whose data cover only the first row: filter 0, then 9 and 10.
  ASSERT_EQ(LoadBytes(MakePng(2, 2, 8, 0, {}, {}, {0, 9, 10}), result), IMAGE_FINISHED);
  EXPECT_EQ(DibIndices(result.dib), (Bytes{9, 10, 0, 0}));
}

// The compressed data may be cut into IDAT chunks anywhere, empty chunks included: the pixels
// are libpng's.
TEST_F(PngReader, DataCutIntoChunksAnywhereGiveTheSamePixels) {
  constexpr uint32_t kWidth = 37, kHeight = 12;
  Bytes filtered;
  uint32_t seed = 5;
  for (uint32_t y = 0; y < kHeight; ++y) {
    // y % 5 cycles the rows through all five filter types.
    filtered.push_back(uint8_t(y % 5));  // every filter type
    for (uint32_t i = 0; i < kWidth * 3; ++i) {
      // A linear congruential step adds noise of 0 to 2 to each byte.
      seed = seed * 1103515245 + 12345;
      filtered.push_back(uint8_t(i / 3 + y * 7 + (seed >> 16) % 3));
    }
  }
  // compressBound gives room for any outcome; the stream is then cut to the size compress2
  // reports.
  Bytes stream(compressBound(static_cast<uLong>(filtered.size())));
  uLongf size = static_cast<uLongf>(stream.size());
  ASSERT_EQ(compress2(stream.data(), &size, filtered.data(), static_cast<uLong>(filtered.size()), 9), Z_OK);
  stream.resize(size);

  // The reference reads the stream as one chunk.
  const pngref::Image ref = pngref::Reference(MakePngOfChunks(kWidth, kHeight, 8, 2, {}, {}, {stream}));
  ASSERT_TRUE(ref.ok);
  const std::vector<uint8_t> expected = Expect(ref, 0).rgba;
  for (const std::vector<size_t>& sizes :
       {std::vector<size_t>{SIZE_MAX}, {1}, {0, 2, 0}, {3, 1, 64, 0, 9}, {size - 1, 1}}) {
    std::vector<Bytes> chunks;
    // The sizes repeat in turn, each clamped to what is left; zero sizes still let the loop end
    // because every pattern also holds a nonzero size.
    for (size_t at = 0, i = 0; at < stream.size(); ++i) {
      const size_t n = std::min(sizes[i % sizes.size()], stream.size() - at);
      chunks.emplace_back(stream.begin() + static_cast<ptrdiff_t>(at), stream.begin() + static_cast<ptrdiff_t>(at + n));
      at += n;
    }
    Result result;
    ASSERT_EQ(LoadBytes(MakePngOfChunks(kWidth, kHeight, 8, 2, {}, {}, chunks), result), IMAGE_FINISHED)
        << chunks.size();
    EXPECT_EQ(ReadResult(result.dib).rgba, expected) << chunks.size();
  }
}

}  // namespace

}  // namespace png_reader_test
