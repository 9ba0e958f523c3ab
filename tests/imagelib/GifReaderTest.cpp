// Hand-made GIFs for the reader's paths that generated files do not reach: malformed data,
// the mask's palette work, screen placement, block records and frame counting.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "GifTestSupport.h"
#include "ImageLeakCheck.h"

namespace gif_reader_test {

namespace {

using giftest::Colour;
using giftest::GifBuilder;
using giftest::ImageSpec;
using imagetest::Bytes;

// Builds `count` greyish colours spaced 200 / count apart from `first`, with green and blue one
// and two above red. With count 4 and first 10 the reds are 10, 60, 110 and 160. With the default
// first, no entry is pure black or pure white.
std::vector<Colour> Greys(int count, int first = 10) {
  std::vector<Colour> colours;
  for (int i = 0; i < count; ++i) {
    const auto v = static_cast<uint8_t>(first + i * (200 / count));
    colours.push_back({v, uint8_t(v + 1), uint8_t(v + 2)});
  }
  return colours;
}

// Fills a width × height image with (i * 7 + row) % colours, so neighbours differ and each row is
// shifted against the one above. For width 4 and 4 colours the first row is 0, 3, 2, 1 and the
// second starts at (28 + 1) % 4 = 1. The values left and top only place the image on its screen.
ImageSpec Pattern(int width, int height, int colours, int left = 0, int top = 0) {
  ImageSpec spec;
  spec.left = left;
  spec.top = top;
  spec.width = width;
  spec.height = height;
  for (int i = 0; i < width * height; ++i) spec.pixels.push_back(static_cast<uint8_t>((i * 7 + i / width) % colours));
  return spec;
}

// Returns the three channel values of pixel `pixel` in a packed buffer of 3 bytes per pixel, as
// ints so they compare directly with literal vectors.
std::vector<int> Rgb3(const Bytes& rgb, size_t pixel) {
  return {rgb[pixel * 3], rgb[pixel * 3 + 1], rgb[pixel * 3 + 2]};
}

class GifReader : public ImageLeakCheck {};

// One bad-input case: a label for SCOPED_TRACE, the bytes handed to the loader and the return code
// the loader must give.
struct Answer {
  const char* name;
  Bytes data;
  int32_t expected;
};

// Takes the bytes by value, so the caller's buffer is untouched and only the copy is cut to its
// first `keep` bytes.
Bytes Truncate(Bytes data, size_t keep) {
  data.resize(keep);
  return data;
}

// Gives a 4 × 4 image whose stated LZW minimum code size is `size` while its data bytes are fixed
// as {1, 0, 0}, so only the code size changes between calls.
Bytes WithMinCodeSize(int size) {
  ImageSpec spec = Pattern(4, 4, 4);
  spec.minCodeSize = size;
  spec.rawData = true;
  spec.data = {1, 0, 0};
  return GifBuilder(4, 4, Greys(4)).Image(spec).Trailer().Data();
}

TEST_F(GifReader, AnswersForBadFiles) {
  const Bytes good = GifBuilder(4, 4, Greys(4)).Image(Pattern(4, 4, 4)).Trailer().Data();
  Bytes wrongSignature = good;
  // Changing the fifth header byte keeps the length but spoils the signature, which must give
  // IMAGE_BAD_SIGNATURE rather than a read error.
  wrongSignature[4] = '8';
  // The cut points follow the GIF layout: a 6-byte signature, a 7-byte screen descriptor ending at
  // 13, and a 4-entry global table of 12 bytes ending at 25. So 5, 10 and 20 end inside each part,
  // and 25 ends just before the first block introducer.
  const std::vector<Answer> cases = {
      {"wrong signature", wrongSignature, IMAGE_BAD_SIGNATURE},
      {"short signature", Truncate(good, 5), IMAGE_READ_ERROR},
      {"short screen", Truncate(good, 10), IMAGE_READ_ERROR},
      {"short colour table", Truncate(good, 20), IMAGE_READ_ERROR},
      {"no blocks", Truncate(good, 25), IMAGE_READ_ERROR},
      {"trailer before image", GifBuilder(4, 4, Greys(4)).Trailer().Data(), 1101},
      {"code size 1", WithMinCodeSize(1), 1102},
      {"code size 10", WithMinCodeSize(10), 1102},
      {"extension cut short", Truncate(GifBuilder(4, 4, Greys(4)).Extension(0xFE, Bytes(40, 'x')).Data(), 40),
       IMAGE_READ_ERROR},
  };
  for (const Answer& c : cases) {
    SCOPED_TRACE(c.name);
    imagetest::Result result;
    EXPECT_EQ(imagetest::LoadBytes(c.data, result), c.expected);
  }
}

// The comment's bytes include the image separator 0x2C, the trailer 0x3B and a graphic control
// introducer 0x21 0xF9. Getting the right pixels shows that the reader skips the extension by its
// sub-block lengths instead of scanning for these values.
TEST_F(GifReader, CommentHoldingIntroducerBytesIsSkippedByItsLengths) {
  const ImageSpec spec = Pattern(6, 5, 4);
  const Bytes data = GifBuilder(6, 5, Greys(4))
                         .Extension(0xFE, Bytes{0x2C, 0x3B, 0x21, 0xF9, 0x2C, 0, 0, 0, 0, 0x3B})
                         .Image(spec)
                         .Trailer()
                         .Data();
  imagetest::Result result;
  ASSERT_EQ(imagetest::LoadBytes(data, result), IMAGE_FINISHED);
  EXPECT_EQ(imagetest::DibIndices(result.dib), spec.pixels);
}

// The four interlace passes take rows 0, 8, 16…, then 4, 12…, then 2, 6…, then 1, 3…. Heights 1 to
// 17 include images whose later passes are empty (height 1) or end part way, and every pixel must
// still land on its own row.
TEST_F(GifReader, InterlacedImagesOfEveryPassShape) {
  for (int height : {1, 2, 3, 4, 5, 8, 9, 17}) {
    SCOPED_TRACE(height);
    ImageSpec spec = Pattern(3, height, 4);
    spec.interlace = true;
    const Bytes data = GifBuilder(3, height, Greys(4)).Image(spec).Trailer().Data();
    imagetest::Result result;
    ASSERT_EQ(imagetest::LoadBytes(data, result), IMAGE_FINISHED);
    EXPECT_EQ(imagetest::DibIndices(result.dib), spec.pixels);
  }
}

TEST_F(GifReader, FullCodeTableWithoutClearKeepsDecoding) {
  ImageSpec spec;
  spec.width = 100;
  spec.height = 90;
  // A fixed seed gives the same 9000 indices on every run. Random bytes barely compress, so they
  // yield far more codes than the 3838 entries between the first free code 258 and the 4096 limit
  // of 12-bit codes.
  std::mt19937 rng(9);
  for (int i = 0; i < spec.width * spec.height; ++i) spec.pixels.push_back(static_cast<uint8_t>(rng()));
  spec.rawData = true;
  spec.data = giftest::SubBlocks(giftest::EncodeLzw(spec.pixels, 8, {true, true}));
  std::vector<Colour> colours;
  // 256 distinct entries make every byte value a valid index, so no pixel is folded onto a smaller
  // index.
  for (int i = 0; i < 256; ++i) colours.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  const Bytes data = GifBuilder(100, 90, colours).Image(spec).Trailer().Data();
  imagetest::Result result;
  ASSERT_EQ(imagetest::LoadBytes(data, result), IMAGE_FINISHED);
  EXPECT_EQ(imagetest::DibIndices(result.dib), spec.pixels);
}

// Codes that break off (a zero-length sub-block, a code beyond the table, the end of the file)
// leave the rest of the image at index 0, without reading into the blocks that follow.
TEST_F(GifReader, DataThatBreakOffLeaveTheRestAtIndexZero) {
  const ImageSpec full = Pattern(8, 4, 4);
  // The first 16 pixels are the top two rows of the 8 × 4 image. Only these are encoded, with
  // minimum code size 2 for 4 colours.
  const Bytes firstHalf(full.pixels.begin(), full.pixels.begin() + 16);
  const Bytes halfCodes = giftest::EncodeLzw(firstHalf, 2, {false, false});
  Bytes expected = firstHalf;
  // The other 16 pixels, rows 2 and 3, are expected to stay 0.
  expected.resize(32, 0);
  Bytes expectedRows;  // the DIB is bottom-up, DibIndices top-down: same order as `expected`
  {
    // The zero-length sub-block ends the data; the comment after it is never read as codes.
    ImageSpec spec = full;
    spec.rawData = true;
    spec.data = giftest::SubBlocks(halfCodes);
    // The comment's 30 bytes of 0x55 sit right after the data's terminator and must not be decoded
    // as more pixels.
    const Bytes data = GifBuilder(8, 4, Greys(4)).Image(spec).Extension(0xFE, Bytes(30, 0x55)).Trailer().Data();
    imagetest::Result result;
    ASSERT_EQ(imagetest::LoadBytes(data, result), IMAGE_FINISHED);
    EXPECT_EQ(imagetest::DibIndices(result.dib), expected);
  }
  {
    // A code beyond the table (clear 4, then 0, then 7 with next free 6).
    ImageSpec spec = full;
    spec.rawData = true;
    // With minimum code size 2, codes 4 and 5 are clear and end, codes are 3 bits wide and the
    // first free code is 6. After the clear, code 1 writes index 1 and adds no entry, so 7 lies
    // beyond the table and the two 1 codes after it are never used.
    spec.data = giftest::SubBlocks(giftest::PackCodes({{4, 3}, {1, 3}, {7, 3}, {1, 3}, {1, 3}}));
    const Bytes data = GifBuilder(8, 4, Greys(4)).Image(spec).Trailer().Data();
    imagetest::Result result;
    ASSERT_EQ(imagetest::LoadBytes(data, result), IMAGE_FINISHED);
    // Only the pixel before the bad code keeps a value: index 1 at the top left, with every other
    // pixel 0.
    Bytes one(32, 0);
    one[0] = 1;
    EXPECT_EQ(imagetest::DibIndices(result.dib), one);
  }
  {
    // The file ends inside a sub-block: the bytes it has are still decoded.
    ImageSpec spec = full;
    spec.rawData = true;
    // The length byte 200 announces more bytes than halfCodes holds, and no trailer follows, so
    // the file ends inside this sub-block.
    spec.data = {200};
    spec.data.insert(spec.data.end(), halfCodes.begin(), halfCodes.end());
    const Bytes data = GifBuilder(8, 4, Greys(4)).Image(spec).Data();
    imagetest::Result result;
    ASSERT_EQ(imagetest::LoadBytes(data, result), IMAGE_FINISHED);
    EXPECT_EQ(imagetest::DibIndices(result.dib), expected);
  }
}

TEST_F(GifReader, PixelsBeyondTheColourTableAreMasked) {
  // Two colours, minimum code size 2: the values 2 and 3 fold onto 0 and 1.
  ImageSpec spec;
  spec.width = 4;
  spec.height = 1;
  spec.pixels = {0, 1, 2, 3};
  const Bytes data = GifBuilder(4, 1, {{0, 0, 0}, {255, 255, 255}}).Image(spec).Trailer().Data();
  imagetest::Result result;
  ASSERT_EQ(imagetest::LoadBytes(data, result), IMAGE_FINISHED);
  EXPECT_EQ(imagetest::DibIndices(result.dib), (Bytes{0, 1, 0, 1}));
}

TEST_F(GifReader, WithoutTransparencyTheMaskOptionIsCleared) {
  const ImageSpec spec = Pattern(5, 3, 4);
  // The first argument of Control holds the packed flags. Here 0 leaves the transparency bit
  // clear, so index 2 is not transparent and both mask options must come back cleared.
  const Bytes data = GifBuilder(5, 3, Greys(4)).Control(0, 0, 2).Image(spec).Trailer().Data();
  imagetest::Result result;
  uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_REPORT_TRANSPARENT;
  ASSERT_EQ(imagetest::LoadBytes(data, result, &options), IMAGE_FINISHED);
  EXPECT_EQ(options & (IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_REPORT_TRANSPARENT), 0u);
  // Without a mask the DIB keeps the image's width of 5 instead of doubling it.
  EXPECT_EQ(imagetest::HeaderOf(result.dib).biWidth, 5);
}

TEST_F(GifReader, ShortGraphicControlIsIgnored) {
  const ImageSpec spec = Pattern(5, 3, 4);
  // A graphic control block carries 4 bytes; this one has 2, so it is ignored: the mask option is
  // cleared and the pixels come through unchanged.
  const Bytes data = GifBuilder(5, 3, Greys(4)).Extension(0xF9, Bytes{1, 0}).Image(spec).Trailer().Data();
  imagetest::Result result;
  uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK;
  ASSERT_EQ(imagetest::LoadBytes(data, result, &options), IMAGE_FINISHED);
  EXPECT_EQ(options & IMAGE_OPT_TRANSPARENCY_MASK, 0u);
  EXPECT_EQ(imagetest::DibIndices(result.dib), spec.pixels);
}

// One palette case for the mask: the table, its transparent index, and the palette indices
// expected for black and white in the loaded DIB.
struct MaskCase {
  const char* name;
  std::vector<Colour> colours;
  uint8_t transparent;
  int black;  // expected indices
  int white;
};

TEST_F(GifReader, MaskFindsOrMakesBlackAndWhiteEntries) {
  // Greys(16) runs 10, 22, … 190 in red, so it has neither black nor white. The copies below plant
  // black at 3, white at 9 and a second black at 12.
  std::vector<Colour> noWhite = Greys(16);
  std::vector<Colour> withBlack = Greys(16);
  withBlack[3] = {0, 0, 0};
  std::vector<Colour> withBoth = withBlack;
  withBoth[9] = {255, 255, 255};
  std::vector<Colour> twoBlacks = withBoth;
  twoBlacks[12] = {0, 0, 0};
  const std::vector<MaskCase> cases = {
      // Entry 16 is added as black, 17 as white.
      {"no black, no white", noWhite, 5, 16, 17},
      // Black exists; the entry after the table becomes white.
      {"black, no white", withBlack, 5, 3, 16},
      {"black and white", withBoth, 5, 3, 9},
      // A second pure black is the free slot, but white exists already.
      {"two blacks", twoBlacks, 5, 3, 9},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageSpec spec = Pattern(8, 3, 16);
    // Flags 1 set the transparency bit, with index c.transparent.
    const Bytes data = GifBuilder(8, 3, c.colours).Control(1, 0, c.transparent).Image(spec).Trailer().Data();
    imagetest::Result result;
    uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK;
    ASSERT_EQ(imagetest::LoadBytes(data, result, &options), IMAGE_FINISHED);
    // The mask stays on and the 24-bit clean-mask option stays off, as each table has room or
    // entries for black and white.
    EXPECT_NE(options & IMAGE_OPT_TRANSPARENCY_MASK, 0u);
    EXPECT_EQ(options & IMAGE_OPT_CLEAN_MASK_24, 0u);
    // Each DIB row holds 16 indices: the 8 image pixels, then their 8 mask pixels. A transparent
    // pixel is black on the left and white on the right; an opaque one keeps its index and is
    // black on the right.
    const Bytes indices = imagetest::DibIndices(result.dib);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x) {
        const uint8_t v = spec.pixels[static_cast<size_t>(y * 8 + x)];
        const bool clear = v == c.transparent;
        EXPECT_EQ(indices[static_cast<size_t>(y * 16 + x)], clear ? c.black : v);
        EXPECT_EQ(indices[static_cast<size_t>(y * 16 + 8 + x)], clear ? c.white : c.black);
      }
    const Bytes rgb = imagetest::DibToRgb(result.dib);
    // Pixel 3 is (3 * 7) % 16 = 5, the transparent index. So its mask pixel at 8 + 3 is white and
    // its image pixel black, whichever indices the case gave those colours.
    ASSERT_EQ(spec.pixels[3], 5);
    EXPECT_EQ(Rgb3(rgb, 8 + 3), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ(Rgb3(rgb, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Rgb3(rgb, 8), (std::vector<int>{0, 0, 0}));  // an opaque pixel's mask
  }
}

TEST_F(GifReader, FullTableWithoutBlackOrWhiteComesBackIn24Bits) {
  std::vector<Colour> colours;
  // Red runs 1 to 200, green 2 to 129 and blue stays 3. So none of the 256 entries is black or
  // white, and the full table has no slot to add them.
  for (int i = 0; i < 256; ++i) colours.push_back({uint8_t(1 + i % 200), uint8_t(2 + i / 2), 3});
  ImageSpec spec = Pattern(16, 4, 256);
  // pixels[2] is 14 % 256 = 14, the transparent index.
  const uint8_t transparent = spec.pixels[2];
  const Bytes data = GifBuilder(16, 4, colours).Control(1, 0, transparent).Image(spec).Trailer().Data();
  imagetest::Result result;
  uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK;
  ASSERT_EQ(imagetest::LoadBytes(data, result, &options), IMAGE_FINISHED);
  // The loader turns to 24 bits and reports it with IMAGE_OPT_CLEAN_MASK_24.
  EXPECT_NE(options & IMAGE_OPT_CLEAN_MASK_24, 0u);
  EXPECT_EQ(imagetest::HeaderOf(result.dib).biBitCount, 24);
  const Bytes rgb = imagetest::DibToRgb(result.dib);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 16; ++x) {
      const uint8_t v = spec.pixels[static_cast<size_t>(y * 16 + x)];
      // In the 32-pixel RGB rows, the image pixel is at y * 32 + x and its mask pixel 16 pixels
      // further right.
      const size_t left = static_cast<size_t>(y * 32 + x), right = left + 16;
      const Colour c = colours[v];
      EXPECT_EQ(Rgb3(rgb, left), (v == transparent ? std::vector<int>{0, 0, 0} : std::vector<int>{c.r, c.g, c.b}));
      EXPECT_EQ(Rgb3(rgb, right), (v == transparent ? std::vector<int>{255, 255, 255} : std::vector<int>{0, 0, 0}));
    }
}

TEST_F(GifReader, SmallImageIsPlacedOnItsScreen) {
  std::vector<Colour> colours = Greys(4);
  // Entry 3, blue, is the screen's background (GifBuilder's fourth argument). The pattern uses
  // only 0 to 2, so every index-3 pixel lies outside the 10 × 10 image at (5, 5).
  colours[3] = {0, 0, 255};
  ImageSpec spec = Pattern(10, 10, 3, 5, 5);
  // The first pixel becomes 1 so that the masked check below can find colours[1] at the image's
  // top-left corner.
  spec.pixels[0] = 1;
  {
    const Bytes data = GifBuilder(40, 30, colours, 3).Image(spec).Trailer().Data();
    imagetest::Result result;
    ASSERT_EQ(imagetest::LoadBytes(data, result), IMAGE_FINISHED);
    const BITMAPINFOHEADER h = imagetest::HeaderOf(result.dib);
    ASSERT_EQ(h.biWidth, 40);
    ASSERT_EQ(h.biHeight, 30);
    const Bytes indices = imagetest::DibIndices(result.dib);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        // Screen pixels inside the image rectangle take the image's pixel at (x − 5, y − 5); all
        // others take the background index 3.
        const bool inside = x >= 5 && x < 15 && y >= 5 && y < 15;
        const uint8_t want = inside ? spec.pixels[static_cast<size_t>((y - 5) * 10 + x - 5)] : 3;
        ASSERT_EQ(indices[static_cast<size_t>(y * 40 + x)], want) << x << "," << y;
      }
  }
  {
    // With a mask: outside the image black in the image half and white in the mask half.
    const Bytes data = GifBuilder(40, 30, colours, 3).Control(1, 0, 2).Image(spec).Trailer().Data();
    imagetest::Result result;
    uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK;
    ASSERT_EQ(imagetest::LoadBytes(data, result, &options), IMAGE_FINISHED);
    // With a mask the whole 40-pixel screen is doubled to 80, so each mask pixel sits 40 pixels to
    // the right of its image pixel.
    ASSERT_EQ(imagetest::HeaderOf(result.dib).biWidth, 80);
    const Bytes rgb = imagetest::DibToRgb(result.dib);
    // Pixel 0 lies outside the image: black in the image half and white at 40 in the mask half.
    EXPECT_EQ(Rgb3(rgb, 0), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Rgb3(rgb, 40), (std::vector<int>{255, 255, 255}));
    // Row 5, column 5 of the 80-wide rows is the image's top-left pixel, index 1, which is opaque,
    // so its mask pixel is black.
    const size_t topLeft = 5 * 80 + 5;
    EXPECT_EQ(Rgb3(rgb, topLeft), (std::vector<int>{colours[1].r, colours[1].g, colours[1].b}));
    EXPECT_EQ(Rgb3(rgb, topLeft + 40), (std::vector<int>{0, 0, 0}));
  }
}

TEST_F(GifReader, StepwiseLoadReportsProgress) {
  const ImageSpec spec = Pattern(7, 35, 4);
  const Bytes data = GifBuilder(7, 35, Greys(4)).Image(spec).Trailer().Data();
  HGLOBAL dib = nullptr, palette = nullptr;
  uint32_t options = 0;
  // SerialImageFileFirst only starts the load. Each SerialImageNext goes on and answers
  // IMAGE_STEP_DONE while more is left, and the loop ends on the first other answer.
  ASSERT_EQ(SerialImageFileFirst(nullptr, data.data(), static_cast<uint32_t>(data.size()), &dib, &palette, &options),
            IMAGE_STEP_DONE);
  std::vector<int32_t> percents;
  int32_t answer = IMAGE_STEP_DONE;
  while (answer == IMAGE_STEP_DONE) {
    answer = SerialImageNext(&dib, &palette, &options, nullptr);
    percents.push_back(SerialImagePercentComplete(&dib, &palette));
  }
  EXPECT_EQ(answer, IMAGE_FINISHED);
  // 10 rows a step: 28, 57, 85, then 100 with the last rows.
  ASSERT_GE(percents.size(), 4u);
  // The values are truncated: 10 of 35 rows is 28.57 %, reported as 28, and 30 of 35 is 85.7 %,
  // reported as 85.
  EXPECT_EQ((std::vector<int32_t>(percents.begin(), percents.begin() + 3)), (std::vector<int32_t>{28, 57, 85}));
  EXPECT_EQ(imagetest::DibIndices(dib), spec.pixels);
  // The stepwise calls leave the DIB and palette with the caller, so they are released here.
  ImageLoadCleanup(&dib, &palette);
}

// Holds the outputs of one ImageLoadGIFAnimation call (the canvas DIB, its palette and the block
// of records) and frees them, with each record's DIB and palette, when it goes out of scope.
struct Animation {
  HGLOBAL canvas = nullptr, palette = nullptr, block = nullptr;
  std::vector<GifBlockRecord> records;
  // options is a copy the loader may change; its value after the call is kept in optionsAfter.
  // Records are copied out of the locked block up to the first one whose kind is 0, and a null
  // pointer from the lock yields none.
  int32_t Load(const Bytes& data, uint32_t options) {
    const int32_t answer = ImageLoadGIFAnimation(nullptr, data.data(), static_cast<uint32_t>(data.size()), &canvas,
                                                 &palette, &block, &options);
    const auto* r = static_cast<const GifBlockRecord*>(ImageGlobalLock(block));
    for (; r && r->kind; ++r) records.push_back(*r);
    ImageGlobalUnlock(block);
    optionsAfter = options;
    return answer;
  }
  std::vector<int> Kinds() const {
    std::vector<int> kinds;
    for (const auto& r : records) kinds.push_back(r.kind);
    return kinds;
  }
  // The copies in `records` hold the same handles as the block's records, so each dib and
  // logPalette is freed here once, before the block itself.
  ~Animation() {
    for (const auto& r : records) {
      ImageGlobalFree(r.dib);
      ImageGlobalFree(r.logPalette);
    }
    ImageGlobalFree(block);
    ImageLoadCleanup(&canvas, &palette);
  }
  uint32_t optionsAfter = 0;
};

TEST_F(GifReader, AnimationGivesRecordsInFileOrder) {
  std::vector<Colour> colours = Greys(4);
  colours[0] = {10, 20, 30};
  GifBuilder builder(12, 8, colours, 0);
  // Loop(2) gives the 255 record with loopCount 2, placed after the screen record and before the
  // first frame.
  builder.Loop(2);
  for (int i = 0; i < 3; ++i)
    builder.Control(static_cast<uint8_t>(i == 1 ? 0x09 : 0x04), 10 * (i + 1), 1).Image(Pattern(4 + i, 3, 4, i, i));
  builder.Extension(0xFE, Bytes{'h', 'i'}).Trailer();
  Animation animation;
  ASSERT_EQ(animation.Load(builder.Data(), 0), IMAGE_FINISHED);
  // Each control record comes right before its image record, and the closing comment adds no
  // record.
  EXPECT_EQ(animation.Kinds(), (std::vector<int>{105, 255, 249, 44, 249, 44, 249, 44}));
  const auto& r = animation.records;
  EXPECT_EQ(r[0].width, 12);
  EXPECT_EQ(r[0].height, 8);
  // The background is entry 0 packed as red | green << 8 | blue << 16, here 10 | 20 << 8 | 30 <<
  // 16.
  EXPECT_EQ(r[0].background, 10u | 20u << 8 | 30u << 16);
  EXPECT_EQ(r[1].loopCount, 2);
  EXPECT_EQ(r[2].delay, 10);
  EXPECT_EQ(r[2].leaveInPlace, 1);
  EXPECT_EQ(r[4].restoreToBackground, 1);
  EXPECT_EQ(r[4].transparent, 1);
  EXPECT_EQ(r[4].transparentIndex, 1);
  for (int i = 0; i < 3; ++i) {
    // Image records sit at 3, 5 and 7, each after its control record.
    const GifBlockRecord& image = r[static_cast<size_t>(3 + 2 * i)];
    EXPECT_EQ(image.width, 4 + i);
    EXPECT_EQ(image.left, i);
    EXPECT_EQ(image.top, i);
    EXPECT_EQ(imagetest::DibIndices(image.dib), Pattern(4 + i, 3, 4).pixels);
    const auto* logPalette = static_cast<const LOGPALETTE*>(ImageGlobalLock(image.logPalette));
    // Frames without a table of their own take the global one at 1, 4 or 8 bits.
    EXPECT_EQ(logPalette->palNumEntries, 16);
    // Four global entries round up to the 4-bit size of 16, and entry 0's blue is 30.
    EXPECT_EQ(logPalette->palPalEntry[0].peBlue, 30);
    ImageGlobalUnlock(image.logPalette);
  }
  // The canvas: the screen's size, every pixel index 0.
  EXPECT_EQ(imagetest::HeaderOf(animation.canvas).biWidth, 12);
  EXPECT_EQ(imagetest::DibIndices(animation.canvas), Bytes(96, 0));
}

TEST_F(GifReader, AnimationFramesGetTheirOwnMaskColours) {
  // Frame 1 transparent with a 4-colour local table without black or white; frame 2 follows
  // without a graphic control and stays opaque.
  GifBuilder builder(6, 2, Greys(4));
  ImageSpec first = Pattern(6, 2, 4);
  // The local table is four greys with neither black nor white, so the loader adds both and the
  // frame's palette grows to 6 entries.
  first.local = {{50, 50, 50}, {60, 60, 60}, {70, 70, 70}, {80, 80, 80}};
  // Only the first image follows a Control, with the transparency bit and index 2. Loop comes
  // after both images, so its 255 record ends the list.
  builder.Control(1, 0, 2).Image(first).Image(Pattern(6, 2, 4)).Loop(0).Trailer();
  Animation animation;
  ASSERT_EQ(animation.Load(builder.Data(), IMAGE_OPT_TRANSPARENCY_MASK), IMAGE_FINISHED);
  ASSERT_EQ(animation.Kinds(), (std::vector<int>{105, 249, 44, 44, 255}));
  const GifBlockRecord& masked = animation.records[2];
  // The masked frame is 6 pixels wide, doubled to 12 for its mask half.
  EXPECT_EQ(masked.width, 12);
  const Bytes rgb = imagetest::DibToRgb(masked.dib);
  for (size_t i = 0; i < first.pixels.size(); ++i) {
    const size_t y = i / 6, x = i % 6;
    const bool clear = first.pixels[i] == 2;
    // Opaque pixels take their local-table grey, 50 + 10 × index.
    const int v = 50 + 10 * first.pixels[i];
    EXPECT_EQ(Rgb3(rgb, y * 12 + x), (clear ? std::vector<int>{0, 0, 0} : std::vector<int>{v, v, v}));
    EXPECT_EQ(Rgb3(rgb, y * 12 + 6 + x), (clear ? std::vector<int>{255, 255, 255} : std::vector<int>{0, 0, 0}));
  }
  // The added entries are part of the frame's palette.
  const auto* logPalette = static_cast<const LOGPALETTE*>(ImageGlobalLock(masked.logPalette));
  EXPECT_EQ(logPalette->palNumEntries, 6);
  ImageGlobalUnlock(masked.logPalette);
  // The second frame has no control, so it keeps its width of 6 and its indices.
  EXPECT_EQ(animation.records[3].width, 6);
  EXPECT_EQ(imagetest::DibIndices(animation.records[3].dib), Pattern(6, 2, 4).pixels);
  // The canvas is twice as wide because an image is transparent.
  EXPECT_EQ(imagetest::HeaderOf(animation.canvas).biWidth, 12);
}

// A frame whose full table has neither black nor white comes out as the still picture does:
// 24 bits with a clean mask, not a mask half in entry 0's colour.
TEST_F(GifReader, AnimationFrameWithoutBlackOrWhiteMatchesTheStillPicture) {
  std::vector<Colour> colours;
  // Red runs 1 to 200, green 1 to 128 and blue is 1: no black or white among the 256 entries, as
  // in the still test above.
  for (int i = 0; i < 256; ++i) colours.push_back({uint8_t(1 + i % 200), uint8_t(1 + i / 2), 1});
  ImageSpec spec = Pattern(16, 4, 256);
  const uint8_t transparent = spec.pixels[2];
  const Bytes data = GifBuilder(16, 4, colours).Control(1, 0, transparent).Image(spec).Trailer().Data();
  imagetest::Result still;
  uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK;
  ASSERT_EQ(imagetest::LoadBytes(data, still, &options), IMAGE_FINISHED);
  Animation animation;
  ASSERT_EQ(animation.Load(data, IMAGE_OPT_TRANSPARENCY_MASK), IMAGE_FINISHED);
  ASSERT_EQ(animation.Kinds(), (std::vector<int>{105, 249, 44}));
  // The 16-wide frame is doubled to 32 and, like the still picture, comes out in 24 bits with the
  // clean-mask option set.
  EXPECT_NE(animation.optionsAfter & IMAGE_OPT_CLEAN_MASK_24, 0u);
  const GifBlockRecord& frame = animation.records[2];
  EXPECT_EQ(frame.width, 32);
  EXPECT_EQ(imagetest::HeaderOf(frame.dib).biBitCount, 24);
  EXPECT_EQ(imagetest::HeaderOf(frame.dib).biWidth, imagetest::HeaderOf(still.dib).biWidth);
  EXPECT_EQ(imagetest::DibToRgb(frame.dib), imagetest::DibToRgb(still.dib));
}

TEST_F(GifReader, AnimationNeedsItsTrailer) {
  const Bytes data = GifBuilder(4, 4, Greys(4)).Image(Pattern(4, 4, 4)).Data();
  Animation animation;
  // Without the trailer the full load fails with a read error and leaves no record block.
  EXPECT_EQ(animation.Load(data, 0), IMAGE_READ_ERROR);
  EXPECT_EQ(animation.block, nullptr);
  // The first image alone does not need it.
  Animation first;
  // With IMAGE_OPT_GIF_FIRST_IMAGE_ONLY the load ends after the screen record and the first image
  // record.
  EXPECT_EQ(first.Load(data, IMAGE_OPT_GIF_FIRST_IMAGE_ONLY), IMAGE_FINISHED);
  EXPECT_EQ(first.Kinds(), (std::vector<int>{105, 44}));
}

TEST_F(GifReader, AnimationFramesTogetherAreHeldToTheLimit) {
  // The global limit is saved here and restored at the end; otherwise the 200,000 set next would
  // stay for later tests.
  const uint64_t limit = imagelib::MaxImageBytes();
  imagelib::SetMaxImageBytes(200000);
  GifBuilder builder(300, 300, Greys(4));
  ImageSpec big;
  big.width = big.height = 300;
  big.rawData = true;
  // Each frame carries only a clear code 4 and the end code 5. Its size of 300 × 300 = 90,000
  // pixels is what counts, and three frames together come to 270,000.
  big.data = giftest::SubBlocks(giftest::PackCodes({{4, 3}, {5, 3}}));
  for (int i = 0; i < 3; ++i) builder.Image(big);
  builder.Trailer();
  Animation animation;
  EXPECT_EQ(animation.Load(builder.Data(), 0), IMAGE_NO_MEMORY);
  // EXPECT_EQ does not leave the test, so the limit is restored whatever the answer was.
  imagelib::SetMaxImageBytes(limit);
}

// Writes the bytes to a file in the system temp directory, numbered by a process-wide counter, and
// deletes the file when destroyed. Name gives the path as UTF-16 for ImageCountGIFFrames.
class TempFile {
 public:
  explicit TempFile(const Bytes& data) {
    static int counter = 0;
    path_ = std::filesystem::temp_directory_path() / ("gif_count_" + std::to_string(++counter) + ".gif");
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  ~TempFile() { std::filesystem::remove(path_); }
  std::u16string Name() const { return imagetest::ToU16(path_.string()); }

 private:
  std::filesystem::path path_;
};

TEST_F(GifReader, CountFrames) {
  GifBuilder three(4, 4, Greys(4));
  ImageSpec local = Pattern(2, 2, 4);
  local.local = Greys(4, 20);
  // Three images: the first uses the global table, the second has a local table behind a comment
  // holding 0x2C and 0x3B, and the third follows a graphic control. The counter must pass over the
  // comment by its lengths.
  three.Image(Pattern(4, 4, 4))
      .Extension(0xFE, Bytes{0x2C, 0x3B})
      .Image(local)
      .Control(0, 5, 0)
      .Image(Pattern(3, 3, 4));
  Bytes withTrailer = three.Data();
  // The trailer is appended by hand so that three.Data() stays usable as the trailer-less case.
  withTrailer.push_back(0x3B);
  Bytes wrong = withTrailer;
  wrong[0] = 'X';
  const std::vector<Answer> cases = {
      {"three frames", withTrailer, 0},
      {"no trailer", three.Data(), IMAGE_READ_ERROR},
      {"cut in a sub-block", Truncate(withTrailer, withTrailer.size() - 6), IMAGE_READ_ERROR},
      {"wrong signature", wrong, IMAGE_BAD_SIGNATURE},
  };
  for (const Answer& c : cases) {
    SCOPED_TRACE(c.name);
    const TempFile file(c.data);
    int32_t count = -1;
    EXPECT_EQ(ImageCountGIFFrames(file.Name().c_str(), &count), c.expected);
    // On success the count is 3; on every error it is set to 0.
    EXPECT_EQ(count, c.expected == 0 ? 3 : 0);
  }
  int32_t count = -1;
  // A path that cannot be opened gives IMAGE_CANNOT_OPEN and also sets the count to 0.
  EXPECT_EQ(ImageCountGIFFrames(u"/nonexistent/none.gif", &count), IMAGE_CANNOT_OPEN);
  EXPECT_EQ(count, 0);
}

}  // namespace

}  // namespace gif_reader_test
