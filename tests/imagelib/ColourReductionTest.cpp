/*
 * Checks colour reduction both through its own functions and through loads with IMAGE_OPT_REDUCE
 * or IMAGE_OPT_FORCE_8_BITS. Nearest16, Nearest256, NearestCubeIndex and DiffuseRowCube are called
 * directly and compared with StandardPalette16 and CubePalette. The load tests set the display
 * depth with ImageSetDisplayDepth and, where output must repeat, the seed with ImageSeedRandom,
 * both before loading. The options word is in-out, and tests read back the flags the load sets in
 * it. Most tests set the display depth they rely on themselves.
 */
#include <numeric>
#include <set>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"
#include "imagelib/ColourReduction.h"

namespace colour_reduction_test {

using namespace imagetest;
using namespace imagelib;

namespace {

class ColourReduction : public ImageLeakCheck {};

TEST_F(ColourReduction, Nearest16WeighsTheGreys) {
  struct Case {
    int r, g, b;
    uint32_t options;
    int expected;
  };
  // Among these greys the 0x80 bit moves only 100, from entry 3 to 7. The 0x40 bit keeps black off
  // entry 0 in both Nearest16 and Nearest256, while white still takes 15.
  const Case cases[] = {
      {130, 130, 130, 0, 7},     {130, 130, 130, 0x80, 7}, {170, 170, 170, 0, 8}, {170, 170, 170, 0x80, 8},
      {100, 100, 100, 0, 3},     {100, 100, 100, 0x80, 7}, {0, 0, 0, 0, 0},       {0, 0, 0, 0x40, 1},
      {255, 255, 255, 0x40, 15}, {250, 5, 5, 0, 9},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Nearest16(c.r, c.g, c.b, c.options), c.expected) << c.r << "," << c.g << "," << c.b << " " << c.options;
  EXPECT_EQ(Nearest256(255, 255, 255, 0), 255);
  EXPECT_EQ(Nearest256(0, 0, 0, 0), 0);
  EXPECT_NE(Nearest256(0, 0, 0, 0x40), 0);
}

TEST_F(ColourReduction, NearestOnlyCubeIndices) {
  // Blue, green, red pixels: pure red, then (0x2A, 0x2A, 0x2A).
  uint8_t source[6] = {0, 0, 255, 0x2A, 0x2A, 0x2A};
  uint8_t destination[2] = {};
  int16_t errors[9] = {};
  // The error buffer starts at zero for a two-pixel row.
  DiffuseRowCube(source, destination, errors, 2, IMAGE_OPT_NEAREST_ONLY);
  EXPECT_EQ(destination[0], 192);
  EXPECT_EQ(destination[1], 36);
  // The nearest entry to the grey 0x2A is not grey: entry 36 is 0x2B, 0x24, 0.
  const Rgb& grey = CubePalette()[36];
  EXPECT_EQ(grey.red, 0x2B);
  EXPECT_EQ(grey.green, 0x24);
  EXPECT_EQ(grey.blue, 0);
  // All 32 top entries share red 128; the next test checks that reduced output stays below 224.
  for (int i = 224; i < 256; ++i) EXPECT_EQ(CubePalette()[i].red, 128);
}

TEST_F(ColourReduction, TrueColourOnAPaletteDisplayUsesOnlyTheCube) {
  ImageSetDisplayDepth(8);
  for (uint32_t seed : {1u, 2u, 99u}) {
    ImageSeedRandom(seed);
    Result result;
    uint32_t options = IMAGE_OPT_REDUCE;
    ASSERT_EQ(LoadBytes(ReadFileBytes(Fixture("bits24.bmp")), result, &options), IMAGE_FINISHED);
    EXPECT_EQ(HeaderOf(result.dib).biBitCount, 8);
    // Indices stay below 224 for each seed tried.
    for (uint8_t index : DibIndices(result.dib)) EXPECT_LT(index, 224);
    const auto* dib = static_cast<const uint8_t*>(ImageGlobalLock(result.dib));
    // The colour table follows the 40-byte BITMAPINFOHEADER. All 256 entries are compared with the
    // cube, on red and blue only.
    const auto* colours = reinterpret_cast<const RGBQUAD*>(dib + 40);
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(colours[i].rgbRed, CubePalette()[i].red);
      EXPECT_EQ(colours[i].rgbBlue, CubePalette()[i].blue);
    }
    ImageGlobalUnlock(result.dib);
  }
}

TEST_F(ColourReduction, SeededReductionIsRepeatable) {
  ImageSetDisplayDepth(8);
  Bytes first;
  for (int run = 0; run < 2; ++run) {
    // The seed is reset before each load, so both runs start the generator from the same state.
    ImageSeedRandom(5);
    Result result;
    uint32_t options = IMAGE_OPT_REDUCE;
    ASSERT_EQ(LoadBytes(ReadFileBytes(Fixture("bits24.bmp")), result, &options), IMAGE_FINISHED);
    if (run == 0)
      first = DibIndices(result.dib);
    else
      EXPECT_EQ(DibIndices(result.dib), first);
  }
}

// Forced 8 bits with nearest colours only: every pixel is the cube entry nearest its colour.
TEST_F(ColourReduction, ForcedEightBitsNearestOnlyMatchesTheNearestCubeEntry) {
  Result result;
  uint32_t options = IMAGE_OPT_FORCE_8_BITS | IMAGE_OPT_NEAREST_ONLY;
  ASSERT_EQ(LoadBytes(ReadFileBytes(Fixture("bits24.bmp")), result, &options), IMAGE_FINISHED);
  // The load reports back in options that it reduced.
  EXPECT_NE(options & IMAGE_OPT_REDUCE, 0u);
  const Bytes reference = ReadFileBytes(Fixture("bits24.rgb"));
  const Bytes indices = DibIndices(result.dib);
  // The reference holds three bytes per pixel, so 91 indices need 273 bytes.
  ASSERT_EQ(indices.size() * 3, reference.size());
  for (size_t i = 0; i < indices.size(); ++i)
    EXPECT_EQ(indices[i], NearestCubeIndex(reference[i * 3], reference[i * 3 + 1], reference[i * 3 + 2])) << i;
}

// A flat colour between two cube levels keeps its average brightness through diffusion.
TEST_F(ColourReduction, DiffusionKeepsTheAverageColour) {
  Bytes rows;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) rows.insert(rows.end(), {0x40, 0x40, 0x40});
  }
  // 16 rows of 48 bytes, a multiple of 4, so no row padding is needed.
  const Bytes file = MakeBmp({.width = 16, .height = 16, .bits = 24, .data = rows});
  ImageSetDisplayDepth(8);
  Result result;
  uint32_t options = IMAGE_OPT_REDUCE;
  ASSERT_EQ(LoadBytes(file, result, &options), IMAGE_FINISHED);
  const Bytes rgb = DibToRgb(result.dib);
  const double mean = std::accumulate(rgb.begin(), rgb.end(), 0.0) / static_cast<double>(rgb.size());
  // The mean of all channels must be within 6 of 0x40, and more than one value must appear, so the
  // colour is dithered rather than flattened to one level.
  EXPECT_NEAR(mean, 0x40, 6.0);
  EXPECT_GT(std::set<uint8_t>(rgb.begin(), rgb.end()).size(), 1u);
}

TEST_F(ColourReduction, SixteenColourDisplay) {
  ImageSetDisplayDepth(4);
  {
    Result result;
    uint32_t options = IMAGE_OPT_REDUCE;
    ASSERT_EQ(LoadBytes(ReadFileBytes(Fixture("bits24.bmp")), result, &options), IMAGE_FINISHED);
    EXPECT_EQ(HeaderOf(result.dib).biBitCount, 4);
    const Bytes rgb = DibToRgb(result.dib);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      // An output colour that is a standard entry maps back to itself, so this equality shows
      // every pixel is one of the 16.
      const int index = Nearest16(rgb[i], rgb[i + 1], rgb[i + 2], 0x80);
      const Rgb& c = StandardPalette16()[index];
      EXPECT_EQ((Bytes{c.red, c.green, c.blue}), (Bytes{rgb[i], rgb[i + 1], rgb[i + 2]}));
    }
  }
  {
    // A 4-bit picture is not reduced; its own colours are snapped to the standard ones.
    Result result;
    uint32_t options = IMAGE_OPT_REDUCE;
    ASSERT_EQ(LoadBytes(ReadFileBytes(Fixture("bits4.bmp")), result, &options), IMAGE_FINISHED);
    // The load sets IMAGE_OPT_FIT_PALETTE in options instead of reducing.
    EXPECT_NE(options & IMAGE_OPT_FIT_PALETTE, 0u);
    EXPECT_EQ(HeaderOf(result.dib).biBitCount, 4);
    const Bytes reference = ReadFileBytes(Fixture("bits4.rgb"));
    const Bytes rgb = DibToRgb(result.dib);
    ASSERT_EQ(rgb.size(), reference.size());
    for (size_t i = 0; i < rgb.size(); i += 3) {
      // Each colour must equal the standard entry nearest the reference colour, taken with options
      // 0.
      const Rgb& c = StandardPalette16()[Nearest16(reference[i], reference[i + 1], reference[i + 2], 0)];
      EXPECT_EQ((Bytes{c.red, c.green, c.blue}), (Bytes{rgb[i], rgb[i + 1], rgb[i + 2]})) << i;
    }
  }
}

// On a 256-colour display a 4-bit picture keeps its own 16 colours rather than taking the
// cube's first 16 entries, which would not match its indices.
TEST_F(ColourReduction, FourBitPictureKeepsItsColoursOnAPaletteDisplay) {
  ImageSetDisplayDepth(8);
  Result result;
  uint32_t options = IMAGE_OPT_REDUCE;
  ASSERT_EQ(LoadBytes(ReadFileBytes(Fixture("bits4.bmp")), result, &options), IMAGE_FINISHED);
  EXPECT_EQ(HeaderOf(result.dib).biBitCount, 4);
  // The output colours equal the reference exactly.
  EXPECT_EQ(DibToRgb(result.dib), ReadFileBytes(Fixture("bits4.rgb")));
}

TEST_F(ColourReduction, PalettePicturesAreLeftAloneWithoutReduction) {
  ImageSetDisplayDepth(8);
  Result result;
  // No options are passed, so even at depth 8 the 8-bit picture's colours come through unchanged.
  ASSERT_EQ(LoadBytes(ReadFileBytes(Fixture("bits8.bmp")), result), IMAGE_FINISHED);
  EXPECT_EQ(DibToRgb(result.dib), ReadFileBytes(Fixture("bits8.rgb")));
}

}  // namespace

}  // namespace colour_reduction_test
