/*
 * Tests the TIFF loader end to end. Fixture files are compared with libtiff's decoding of them,
 * and small files are built in memory by MakeTiff, with tags added, replaced or removed through
 * With and Without, to reach each error code. Every load goes through LoadFixture or LoadBytes
 * into a Result. Its dib is then read back either as top-down RGB by DibToRgb or as the raw
 * bottom-up DIB bytes by RawPixels. LiteralLzw and UnpackedPackBits are small hand-written encoder
 * and decoder helpers used to build strip data or predict the expected pixels.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"
#include "TiffTestFiles.h"
#include "imagelib/FormatTable.h"
#include "imagelib/ImageLibInternal.h"

namespace tiff_reader_test {
namespace {

using namespace imagetest;

class TiffReader : public ImageLeakCheck {};

// Every TIFF fixture name is resolved under the tiff/ folder through Fixture.
std::string TiffFixture(const std::string& name) { return Fixture("tiff/" + name); }

// Loads from disk with the path converted to UTF-16, so the picture lands in result.dib and
// result.palette; the loader's status code is returned, IMAGE_FINISHED on success.
int32_t LoadFixture(const std::string& name, Result& result, uint32_t* options = nullptr) {
  const std::u16string path = ToU16(TiffFixture(name));
  return ImageLoadFile(path.c_str(), nullptr, 0, &result.dib, &result.palette, options);
}

// A fixture name without its extension, so the .tif and the .rgb of the same name form a pair,
// plus the bit depth the loaded DIB must have.
struct CorpusCase {
  const char* name;
  int bits;
};

// Files written by tiffcp and ImageMagick, compared with libtiff's own decoding of them.
TEST_F(TiffReader, CorpusMatchesLibtiff) {
  // Depths of 1, 4, 8 and 24 show which layouts keep their own depth; rgba-lzw and the planar
  // files also come out at 24 bits.
  const CorpusCase cases[] = {
      {"rgb-none-le", 24},       {"rgb-none-be", 24},     {"rgb-packbits", 24},     {"rgb-lzw", 24},
      {"rgb-lzw-predictor", 24}, {"rgb-planar", 24},      {"rgb-planar-none", 24},  {"rgb-rows1", 24},
      {"rgba-lzw", 24},          {"palette8-lzw", 8},     {"palette4-packbits", 4}, {"grey8-lzw-predictor", 8},
      {"grey4-none", 4},         {"bilevel-packbits", 1}, {"bilevel-white-lzw", 1}, {"noise-lzw", 8},
  };
  for (const CorpusCase& c : cases) {
    SCOPED_TRACE(c.name);
    Result result;
    ASSERT_EQ(LoadFixture(std::string(c.name) + ".tif", result), IMAGE_FINISHED);
    const BITMAPINFOHEADER header = HeaderOf(result.dib);
    EXPECT_EQ(header.biBitCount, c.bits);
    // A positive height in a BITMAPINFOHEADER means the DIB is stored bottom-up.
    EXPECT_GT(header.biHeight, 0);
    EXPECT_EQ(DibToRgb(result.dib), ReadFileBytes(TiffFixture(std::string(c.name) + ".rgb")));
  }
}

// CMYK becomes red = 255 - C - K (and so on), clamped at 0, from the inks libtiff reads.
TEST_F(TiffReader, CmykCorpusFollowsInkSubtraction) {
  for (const char* name : {"cmyk-none", "cmyk-lzw"}) {
    SCOPED_TRACE(name);
    Result result;
    ASSERT_EQ(LoadFixture(std::string(name) + ".tif", result), IMAGE_FINISHED);
    EXPECT_EQ(HeaderOf(result.dib).biBitCount, 24);
    const Bytes inks = ReadFileBytes(TiffFixture(std::string(name) + ".cmyk"));
    Bytes expected;
    // Inks come in groups of C, M, Y, K, and the bound i + 3 < size drops a trailing partial
    // group. The uint8_t values are promoted to int, so C 100 with K 200 gives 255 - 300 = -45,
    // which is clamped to 0 rather than wrapping.
    for (size_t i = 0; i + 3 < inks.size(); i += 4)
      for (int c = 0; c < 3; ++c) expected.push_back(uint8_t(std::max(0, 255 - inks[i + c] - inks[i + 3])));
    EXPECT_EQ(DibToRgb(result.dib), expected);
  }
}

TEST_F(TiffReader, UnsupportedKindsAnswerTheirCodes) {
  // Each file is refused with its own code, and no DIB is handed back.
  const std::pair<const char*, int32_t> cases[] = {
      {"rgb16.tif", 808}, {"tiled.tif", 804}, {"jpeg-rgb.tif", 816}, {"jpeg.tif", 822}, {"deflate.tif", 816}};
  for (const auto& [name, code] : cases) {
    SCOPED_TRACE(name);
    Result result;
    EXPECT_EQ(LoadFixture(name, result), code);
    EXPECT_EQ(result.dib, nullptr);
  }
}

// Twelve bytes are exactly 2 x 2 pixels of 3 bytes in one strip, so only the tags decide whether
// the load fails.
TiffSpec Rgb2x2(std::vector<TiffTag> tags) {
  return {.tags = std::move(tags), .strips = {Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}};
}

struct ErrorCase {
  const char* what;
  TiffSpec spec;
  int32_t expected;
};

TEST_F(TiffReader, MalformedAndUnsupportedHeadersAnswerTheirCodes) {
  const auto rgb = RgbTags(2, 2);
  const auto grey = GreyTags(2, 2, 8);
  const Bytes greyStrip(4, 7);
  // A palette image: the grey tags with tag 262 set to 3 and tag 320 holding 768 values, 256 for
  // each of three channels. The short-map case below gives 765 values instead.
  const auto palette = With(With(grey, {262, 3, {3}}), {320, 3, std::vector<uint32_t>(768, 0x1200)});
  // Entries of an unused tag pad the list to 200. MakeTiff then appends StripOffsets, making 201,
  // one more than DirectoryOf200EntriesLoads shows is accepted.
  std::vector<TiffTag> tooMany = rgb;
  while (tooMany.size() < 200) tooMany.push_back({700, 3, {0}});
  // CMYK keeps the RGB tags but sets tag 262 to 5 and four samples per pixel; the CMYK cases below
  // each vary one tag from this base.
  const auto cmyk = With(With(rgb, {262, 3, {5}}), {277, 3, {4}});
  // Each case changes one thing from a base that otherwise loads. The last two set rawCount, so an
  // entry claims 0x7FFFFFFF or 0x40000000 values at offset 40 in a file far smaller than that.
  const ErrorCase cases[] = {
      {"version 43", {.version = 43, .tags = rgb, .strips = {Bytes(12)}}, 800},
      {"201 entries", Rgb2x2(tooMany), 801},
      {"no width", Rgb2x2(Without(rgb, 256)), 804},
      {"no length", Rgb2x2(Without(rgb, 257)), 804},
      {"no strip offsets", {.tags = rgb, .strips = {Bytes(12)}, .stripOffsets = false}, 804},
      {"zero width", Rgb2x2(With(rgb, {256, 4, {0}})), 803},
      {"grey with two samples", {.tags = With(grey, {277, 3, {2}}), .strips = {greyStrip}}, 805},
      {"grey of 2 bits", {.tags = With(grey, {258, 3, {2}}), .strips = {greyStrip}}, 806},
      {"white-is-zero of 16 bits",
       {.tags = With(With(grey, {258, 3, {16}}), {262, 3, {0}}), .strips = {greyStrip}},
       806},
      {"RGB with two samples", Rgb2x2(With(rgb, {277, 3, {2}})), 807},
      {"RGB of 16 bits", Rgb2x2(With(rgb, {258, 3, {16, 16, 16}})), 808},
      {"palette with three samples", {.tags = With(palette, {277, 3, {3}}), .strips = {greyStrip}}, 809},
      {"palette of 2 bits", {.tags = With(palette, {258, 3, {2}}), .strips = {greyStrip}}, 810},
      {"palette without map", {.tags = Without(palette, 320), .strips = {greyStrip}}, 817},
      {"palette with a short map",
       {.tags = With(palette, {320, 3, std::vector<uint32_t>(3 * 255, 0x1200)}), .strips = {greyStrip}},
       817},
      {"CMYK with three samples", Rgb2x2(With(cmyk, {277, 3, {3}})), 811},
      {"CMYK of 16 bits", Rgb2x2(With(cmyk, {258, 3, {16}})), 812},
      {"CMYK of another ink set", Rgb2x2(With(cmyk, {332, 3, {2}})), 827},
      {"transparency mask", Rgb2x2(With(rgb, {262, 3, {4}})), 821},
      {"YCbCr", Rgb2x2(With(rgb, {262, 3, {6}})), 822},
      {"CIE Lab", Rgb2x2(With(rgb, {262, 3, {8}})), 823},
      {"CCITT Huffman", Rgb2x2(With(rgb, {259, 3, {2}})), 813},
      {"CCITT G3", Rgb2x2(With(rgb, {259, 3, {3}})), 814},
      {"CCITT G4", Rgb2x2(With(rgb, {259, 3, {4}})), 815},
      {"Deflate", Rgb2x2(With(rgb, {259, 3, {8}})), 816},
      {"orientation 3", Rgb2x2(With(rgb, {274, 3, {3}})), 828},
      {"fill order 2", Rgb2x2(With(rgb, {266, 3, {2}})), 824},
      {"planar grey", {.tags = With(grey, {284, 3, {2}}), .strips = {greyStrip}}, 825},
      {"planar configuration 3", Rgb2x2(With(rgb, {284, 3, {3}})), 826},
      {"predictor 3", Rgb2x2(With(With(rgb, {259, 3, {5}}), {317, 3, {3}})), 819},
      {"predictor 0", Rgb2x2(With(With(rgb, {259, 3, {5}}), {317, 3, {0}})), 819},
      {"predictor 2 uncompressed", Rgb2x2(With(rgb, {317, 3, {2}})), 819},
      {"predictor 2 on 4 bits",
       {.tags = With(With(GreyTags(2, 2, 4), {259, 3, {5}}), {317, 3, {2}}), .strips = {greyStrip}},
       819},
      {"predictor 2 on 2 samples", Rgb2x2(With(With(With(grey, {259, 3, {5}}), {317, 3, {2}}), {277, 3, {2}})), 805},
      {"rows per strip 0", Rgb2x2(With(rgb, {278, 4, {0}})), 803},
      {"short strip offsets", Rgb2x2(With(rgb, {278, 4, {1}})), 804},
      {"values beyond the file", Rgb2x2(With(rgb, {305, 2, {40}, 0x7FFFFFFF})), 803},
      {"colour map beyond the file", {.tags = With(palette, {320, 3, {40}, 0x40000000}), .strips = {greyStrip}}, 803},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Result result;
    EXPECT_EQ(LoadBytes(MakeTiff(c.spec), result), c.expected);
    EXPECT_EQ(result.dib, nullptr);
    // A load refused after partial parsing must release what the reader allocated, so
    // ImageBlockCount has to be back at zero.
    EXPECT_EQ(imagelib::ImageBlockCount(), 0u);
  }
}

// The headers here are valid and it is the strip data that fail. Data running out at the end of
// the file answer 7, while an LZW code not yet in the table answers 818. "Cut short" places a
// 5-byte strip last, so the 12 bytes the 2 x 2 picture needs run past the end.
TEST_F(TiffReader, BrokenDataAnswerReadErrors) {
  const auto rgb = RgbTags(2, 2);
  const struct {
    const char* what;
    TiffSpec spec;
    int32_t expected;
  } cases[] = {
      {"uncompressed strip cut short", {.tags = rgb, .strips = {Bytes(5)}, .stripsLast = true}, 7},
      {"strip offset beyond the file", {.tags = With(rgb, {273, 4, {100000}}), .strips = {}, .stripOffsets = false}, 7},
      {"LZW without end code",
       {.tags = With(rgb, {259, 3, {5}}), .strips = {Bytes{0x80, 0x00}}, .stripsLast = true},
       7},
      {"LZW starting with an unknown code",
       {.tags = With(rgb, {259, 3, {5}}), .strips = {Bytes{0x81, 0x00, 0x00}}},
       818},
  };
  // Reading 9-bit codes from the top bit down, 0x80 0x00 starts with code 256 and the file ends
  // before any end code, while 0x81 0x00 starts with code 258.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = MakeTiff(c.spec);
    Result result;
    EXPECT_EQ(LoadBytes(file, result), c.expected);
    EXPECT_EQ(result.dib, nullptr);
  }
}

// Exactly 200 entries, the largest count accepted; the padding entries do not stop the load.
TEST_F(TiffReader, DirectoryOf200EntriesLoads) {
  std::vector<TiffTag> tags = RgbTags(2, 2);
  while (tags.size() < 199) tags.push_back({700, 3, {0}});  // StripOffsets makes 200
  Result result;
  EXPECT_EQ(LoadBytes(MakeTiff(Rgb2x2(tags)), result), IMAGE_FINISHED);
}

// Both byte orders are built by MakeTiff from the same values, so the pictures can only differ if
// the reader's byte swapping differs; flipped is the 2 x 2 strip with its two rows exchanged.
TEST_F(TiffReader, ByteOrdersAndOrientationsLoadTheSamePicture) {
  const Bytes strip{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Bytes flipped{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
  const Bytes expected = strip;
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "MM" : "II");
    Result topLeft, bottomLeft;
    ASSERT_EQ(LoadBytes(MakeTiff({.bigEndian = big, .tags = RgbTags(2, 2), .strips = {strip}}), topLeft),
              IMAGE_FINISHED);
    EXPECT_EQ(DibToRgb(topLeft.dib), expected);
    // Orientation 4 stores the bottom row first, as a DIB does; the rows are taken as they are.
    ASSERT_EQ(LoadBytes(MakeTiff({.bigEndian = big, .tags = With(RgbTags(2, 2), {274, 3, {4}}), .strips = {strip}}),
                        bottomLeft),
              IMAGE_FINISHED);
    EXPECT_EQ(DibToRgb(bottomLeft.dib), flipped);
  }
}

// Three pixels are traced through 255 - ink - K. (0,0,0,0) gives white, C 255 alone gives
// 0,255,255, and C 128 with K 200 gives red max(0, 255 - 328) = 0 and green and blue 255 - 200 =
// 55. Tag 258 is replaced so there are four 8-bit samples.
TEST_F(TiffReader, CmykPixelsBecomeRgb) {
  const auto tags = With(With(With(RgbTags(3, 1), {262, 3, {5}}), {277, 3, {4}}), {258, 3, {8, 8, 8, 8}});
  Result result;
  ASSERT_EQ(LoadBytes(MakeTiff({.tags = tags, .strips = {Bytes{0, 0, 0, 0, 255, 0, 0, 0, 128, 0, 0, 200}}}), result),
            IMAGE_FINISHED);
  EXPECT_EQ(DibToRgb(result.dib), (Bytes{255, 255, 255, 0, 255, 255, 0, 55, 55}));
}

TEST_F(TiffReader, ColourMapsOfSixteenAndEightBitValues) {
  // Red rises with the index, green falls and blue is half the index. Scale 257 spreads each 8-bit
  // value over 16 bits, so 10 becomes 2570, while scale 1 leaves values that fit in 8 bits.
  auto map = [](uint32_t scale) {
    std::vector<uint32_t> values(768, 0);
    for (uint32_t i = 0; i < 256; ++i) {
      values[i] = i * scale;
      values[256 + i] = (255 - i) * scale;
      values[512 + i] = (i / 2) * scale;
    }
    return values;
  };
  // Both scales must give the same picture: index 10 reads back as 10, 245, 5, and index 200 as
  // 200, 55, 100.
  for (uint32_t scale : {257u, 1u}) {
    SCOPED_TRACE(scale);
    const auto tags = With(With(GreyTags(4, 1, 8), {262, 3, {3}}), {320, 3, map(scale)});
    Result result;
    ASSERT_EQ(LoadBytes(MakeTiff({.tags = tags, .strips = {Bytes{0, 10, 200, 255}}}), result), IMAGE_FINISHED);
    EXPECT_EQ(DibToRgb(result.dib), (Bytes{0, 255, 0, 10, 245, 5, 200, 55, 100, 255, 0, 127}));
  }
}

TEST_F(TiffReader, FloatTagDoesNotDisturbTheEntriesAfterIt) {
  // FLOAT entries come first: one float fits in the 4-byte value field, while a pair of floats is
  // written out of line behind an offset. The test passes only if the RGB entries after them are
  // still read as written.
  std::vector<TiffTag> tags = {{300, 11, {0x3F800000}}, {301, 11, {0x3F800000, 0x40000000}}};
  for (const TiffTag& t : RgbTags(2, 2)) tags.push_back(t);
  Result result;
  ASSERT_EQ(LoadBytes(MakeTiff(Rgb2x2(tags)), result), IMAGE_FINISHED);
  EXPECT_EQ(DibToRgb(result.dib), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(TiffReader, PlanarImageWithManyStripsAndItsChunkyTwin) {
  // 450 rows of one strip each in each of three planes: far more strips than a fixed table holds.
  const uint32_t height = 450;
  // Tag 284 set to 2 stores each channel as its own plane, and tag 278 set to 1 makes each row a
  // strip, giving 3 x 450 = 1350 strip offsets.
  TiffSpec planar{.tags = With(With(RgbTags(1, height), {284, 3, {2}}), {278, 4, {1}}), .strips = {}};
  Bytes chunky;
  for (uint32_t plane = 0; plane < 3; ++plane)
    for (uint32_t row = 0; row < height; ++row) planar.strips.push_back(Bytes{uint8_t(row * (plane + 1))});
  for (uint32_t row = 0; row < height; ++row)
    chunky.insert(chunky.end(), {uint8_t(row), uint8_t(row * 2), uint8_t(row * 3)});
  Result a, b;
  ASSERT_EQ(LoadBytes(MakeTiff(planar), a), IMAGE_FINISHED);
  ASSERT_EQ(LoadBytes(MakeTiff({.tags = RgbTags(1, height), .strips = {chunky}}), b), IMAGE_FINISHED);
  EXPECT_EQ(DibToRgb(a.dib), DibToRgb(b.dib));
  EXPECT_EQ(DibToRgb(a.dib), chunky);

  // Offsets for every strip but the last of the blue plane: refused, not read past the table.
  planar.strips.pop_back();
  Result c;
  EXPECT_EQ(LoadBytes(MakeTiff(planar), c), 804);
}

TEST_F(TiffReader, ScratchBuffersRespectTheLibraryLimit) {
  // A row of 65536 CMYK pixels, PackBits-compressed to almost nothing, needs 256 KiB of inks
  // aside from its 192 KiB of pixels.
  const auto tags = With(With(With(With(RgbTags(65536, 1), {262, 3, {5}}), {277, 3, {4}}), {258, 3, {8, 8, 8, 8}}),
                         {259, 3, {32773}});
  Bytes runs;
  // Each pair is a PackBits run: header 0x81 repeats the next byte 257 - 129 = 128 times. The 2048
  // pairs therefore unpack to 262144 bytes, four inks for each of the 65536 pixels.
  for (int i = 0; i < 65536 * 4 / 128; ++i) runs.insert(runs.end(), {0x81, 0});
  const Bytes file = MakeTiff({.tags = tags, .strips = {runs}});
  const uint64_t saved = imagelib::MaxImageBytes();
  // 200000 bytes can hold the 196608 bytes of 24-bit pixels but not the 262144 bytes of inks, so
  // the load must fail on the ink buffer.
  imagelib::SetMaxImageBytes(200000);
  Result result;
  EXPECT_EQ(LoadBytes(file, result), IMAGE_NO_MEMORY);
  // The limit is restored before the next load, and the EXPECT above never skips this line, so
  // later loads see the library's usual limit.
  imagelib::SetMaxImageBytes(saved);
  Result loaded;
  EXPECT_EQ(LoadBytes(file, loaded), IMAGE_FINISHED);
}

// LZW data of literal codes only (9 bits wide while the table is small), then the end code.
Bytes LiteralLzw(const Bytes& data) {
  // Codes are packed from the top bit down: each put adds 9 bits to the window and emits every
  // complete byte. For three data bytes, clear 256, the three literals and end 257 make 45 bits,
  // which give five full bytes plus 5 bits padded with zeros into a sixth.
  Bytes out;
  uint64_t window = 0;
  int bits = 0;
  auto put = [&](uint32_t code) {
    window = (window << 9) | code;
    for (bits += 9; bits >= 8; bits -= 8) out.push_back(uint8_t(window >> (bits - 8)));
  };
  put(256);
  for (uint8_t b : data) put(b);
  put(257);
  if (bits > 0) out.push_back(uint8_t(window << (8 - bits)));
  return out;
}

// The pixel area as the DIB holds it: bottom-up rows of BGR with their padding.
Bytes RawPixels(HGLOBAL dib) {
  // The copy runs from the pixel offset to the end of the global block, so row padding and
  // anything after the last row are compared too.
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  Bytes pixels(data + IMAGELIB_DIB_BITS_OFFSET, data + ImageGlobalSize(dib));
  ImageGlobalUnlock(dib);
  return pixels;
}

// Rows of 9 bytes in 12-byte DIB rows, one strip per row; the second strip's data end early
// (PackBits at the end of the file, LZW at an end code).
// Every byte the picture does not set is zero, however the memory was used before.
TEST_F(TiffReader, RowsAreWrittenWholeWhateverTheStripsHold) {
  // Each strip holds one row. The second strip decodes to only 3 of its 9 bytes, yet the DIB must
  // show the rest of that row, and all the padding, as zeros.
  const Bytes full{1, 2, 3, 4, 5, 6, 7, 8, 9};
  const Bytes third{21, 22, 23, 24, 25, 26, 27, 28, 29};
  const auto tags = With(RgbTags(3, 3), {278, 4, {1}});
  const struct {
    const char* what;
    uint32_t compression;
    Bytes second;
  } cases[] = {
      {"PackBits", 32773, Bytes{2, 11, 12, 13}},
      {"LZW", 5, LiteralLzw({11, 12, 13})},
  };
  // Rows run bottom-up, each 9 bytes of BGR plus 3 bytes of padding to a multiple of 4.
  const Bytes expected = {
      23, 22, 21, 26, 25, 24, 29, 28, 27, 0, 0, 0,  // the bottom row first
      13, 12, 11, 0,  0,  0,  0,  0,  0,  0, 0, 0,  // the strip that ends early
      3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0,
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto encode = [&](const Bytes& row) {
      if (c.compression == 5) return LiteralLzw(row);
      // One PackBits literal: header 8 copies the next 9 bytes, just as the second strip's {2, 11,
      // 12, 13} is a literal of 3.
      Bytes packed{uint8_t(row.size() - 1)};
      packed.insert(packed.end(), row.begin(), row.end());
      return packed;
    };
    // The second strip's data are placed last, at the end of the file, where PackBits data end.
    const Bytes first = encode(full), last = encode(third);
    const auto withOffsets = [&](uint32_t at) {
      // Offsets in strip order: the first strip at `at`, the second after both others at the end
      // of the file, and the third right after the first.
      const std::vector<uint32_t> offsets{at, at + uint32_t(first.size() + last.size()), at + uint32_t(first.size())};
      return MakeTiff({.tags = With(With(tags, {259, 3, {c.compression}}), {273, 4, offsets}),
                       .strips = {},
                       .stripOffsets = false});
    };
    // The directory's size does not depend on the offset values, so a first build with 0 tells
    // where the strip data start. The real file is then built with that start, and the data are
    // appended in file order.
    Bytes file = withOffsets(uint32_t(withOffsets(0).size()));
    for (const Bytes* strip : {&first, &last, &c.second}) file.insert(file.end(), strip->begin(), strip->end());
    for (int round = 0; round < 3; ++round) {
      // Leaves freed memory of the DIB's size full of stray bytes for the load to be given.
      std::vector<std::unique_ptr<uint8_t[]>> dirty;
      for (int i = 0; i < 4; ++i) {
        dirty.emplace_back(new uint8_t[IMAGELIB_DIB_BITS_OFFSET + expected.size()]);
        std::memset(dirty.back().get(), 0xAA, IMAGELIB_DIB_BITS_OFFSET + expected.size());
      }
      dirty.clear();
      Result result;
      ASSERT_EQ(LoadBytes(file, result), IMAGE_FINISHED);
      EXPECT_EQ(RawPixels(result.dib), expected);
    }
  }
}

// Rows are turned from RGB into BGR in blocks of several pixels and then pixel by pixel; every
// width up to a few blocks, and one wide row, comes out the same as stored.
TEST_F(TiffReader, EveryWidthKeepsItsPixels) {
  // Every width from 1 to 70, then one row of 1000 pixels.
  std::vector<uint32_t> widths;
  for (uint32_t w = 1; w <= 70; ++w) widths.push_back(w);
  widths.push_back(1000);
  for (uint32_t width : widths) {
    SCOPED_TRACE(width);
    Bytes pixels(size_t{width} * 3 * 2);
    // Neighbouring bytes differ by 7 or 8, so no two adjacent bytes are equal, and a swapped or
    // shifted byte shows in the comparison.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 3);
    Result result;
    ASSERT_EQ(LoadBytes(MakeTiff({.tags = RgbTags(width, 2), .strips = {pixels}}), result), IMAGE_FINISHED);
    EXPECT_EQ(DibToRgb(result.dib), pixels);
  }
}

TEST_F(TiffReader, ProgressFollowsThePhasesAndTheTextsAreKnown) {
  const Bytes file = MakeTiff(Rgb2x2(RgbTags(2, 2)));
  Result result;
  // Step-wise loading from memory: the first call answers IMAGE_STEP_DONE, each SerialImageNext
  // runs one more step, and the percentage is read after each step until the answer changes.
  ASSERT_EQ(SerialImageFileFirst(nullptr, file.data(), uint32_t(file.size()), &result.dib, &result.palette, nullptr),
            IMAGE_STEP_DONE);
  std::vector<int32_t> percents;
  int32_t answer;
  while ((answer = SerialImageNext(&result.dib, &result.palette, nullptr, nullptr)) == IMAGE_STEP_DONE)
    percents.push_back(SerialImagePercentComplete(&result.dib, &result.palette));
  EXPECT_EQ(answer, IMAGE_FINISHED);
  // Only the first three readings are checked: 33, 66 and 100 for this 2 x 2 picture.
  EXPECT_EQ(std::vector<int32_t>(percents.begin(), percents.begin() + 3), (std::vector<int32_t>{33, 66, 100}));

  // Error texts come from the TIFF entry of the format table: 828 has a text, while 820 has none
  // and yields nullptr.
  const auto& handler = imagelib::FormatHandler(imagelib::FormatTiff);
  EXPECT_EQ(std::u16string(handler.GetErrorText(828)), u"Orientation tag must be 1 or 4");
  EXPECT_EQ(handler.GetErrorText(820), nullptr);
}

// PackBits data unpacked by hand, each run and literal whole.
Bytes UnpackedPackBits(const Bytes& packed) {
  Bytes out;
  // A header n below 128 copies the next n + 1 bytes, one above 128 repeats the next byte 257 - n
  // times, and 128 is skipped. So 129 gives a run of 128, and 99 a literal of 100.
  for (size_t i = 0; i < packed.size();) {
    const uint8_t n = packed[i++];
    if (n < 128) {
      out.insert(out.end(), packed.begin() + long(i), packed.begin() + long(i + n + 1));
      i += n + 1u;
    } else if (n > 128) {
      out.insert(out.end(), 257u - n, packed[i++]);
    }
  }
  return out;
}

// A strip of 4096-byte rows is unpacked a few rows at a time: runs and literals that go on
// from one such piece into the next (and from row to row) come out whole.
TEST_F(TiffReader, PackBitsRunsGoOnAcrossRows) {
  constexpr uint32_t kWidth = 4096, kHeight = 20;
  Bytes packed;
  // Each round adds 103 packed bytes that unpack to 228, so run and literal edges fall across the
  // 4096-byte rows. The loop stops at 200000 packed bytes, far more than 20 rows need, and value
  // wraps past 255.
  for (uint8_t value = 1; packed.size() < 200000; ++value) {
    packed.insert(packed.end(), {129, value});  // a run of 128
    packed.push_back(99);                       // a literal of 100
    for (int i = 0; i < 100; ++i) packed.push_back(uint8_t(value * 7 + i));
  }
  Bytes pixels = UnpackedPackBits(packed);
  ASSERT_GT(pixels.size(), size_t{kWidth} * kHeight);
  // Only the first 20 rows of the unpacked stream form the image; the rest of the strip data is
  // never needed.
  pixels.resize(size_t{kWidth} * kHeight);
  const Bytes file = MakeTiff(
      {.tags = With(With(GreyTags(kWidth, kHeight, 8), {259, 3, {32773}}), {278, 4, {kHeight}}), .strips = {packed}});
  Result result;
  ASSERT_EQ(LoadBytes(file, result), IMAGE_FINISHED);
  Bytes expected;
  // The DIB is bottom-up, so rows are taken from last to first; 4096 is a multiple of 4, so the
  // rows carry no padding.
  for (uint32_t row = kHeight; row-- > 0;)
    expected.insert(expected.end(), pixels.begin() + long(row * kWidth), pixels.begin() + long((row + 1) * kWidth));
  EXPECT_EQ(RawPixels(result.dib), expected);
}

}  // namespace
}  // namespace tiff_reader_test
