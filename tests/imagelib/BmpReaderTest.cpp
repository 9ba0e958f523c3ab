/*
 * Loads BMP files through ImageLoadFile and the LoadBytes helper, then checks the DIB header,
 * pixel indices, RGB expansion, palette block and return code. Reference files from the fixture
 * directory cover depths 1, 4, 8 and 24, plus RLE8 and core variants. MakeBmp builds small
 * in-memory files for error paths, run-length decoding, row order, bitmap arrays and palette
 * limits. Each test runs under the ImageLeakCheck fixture. DibIndices lists pixels top row first,
 * so expectations are written that way even though BMP data store the bottom row first.
 */
#include <climits>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"

namespace bmp_reader_test {

using namespace imagetest;

namespace {

class BmpReader : public ImageLeakCheck {};

// Names a fixture pair: <name>.bmp to load and <name>.rgb with the reference RGB bytes. bits is
// the bit count the resulting DIB must keep.
struct CorpusCase {
  const char* name;
  int bits;
};

// Files written by ImageMagick, compared with ImageMagick's own decoding of them.
TEST_F(BmpReader, CorpusMatchesReferenceDecoding) {
  // Every file is 13 x 7, an odd width that leaves row padding at each depth: a row takes 13 bits
  // at 1 bit per pixel, 52 at 4, 104 at 8 and 312 at 24.
  const CorpusCase cases[] = {{"bits1", 1}, {"bits4", 4}, {"bits8", 8},  {"bits24", 24},
                              {"rle8", 8},  {"core8", 8}, {"core24", 24}};
  for (const CorpusCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string path = ToU16(Fixture(std::string(c.name) + ".bmp"));
    Result result;
    // Loads by UTF-16 path with a null buffer of length 0; the error test below does the opposite,
    // passing a buffer and a null path.
    ASSERT_EQ(ImageLoadFile(path.c_str(), nullptr, 0, &result.dib, &result.palette, nullptr), IMAGE_FINISHED);
    const BITMAPINFOHEADER header = HeaderOf(result.dib);
    EXPECT_EQ(header.biWidth, 13);
    EXPECT_EQ(header.biHeight, 7);
    EXPECT_EQ(header.biBitCount, c.bits);
    // The stride rounds a row's bits up to whole 32-bit words. At 24 bits, (13*24+31)/32 = 10
    // words, or 40 bytes, so 7 rows take 280 bytes. At 1 bit it is one word, so 28 bytes.
    EXPECT_EQ(header.biSizeImage, 7 * ((13u * c.bits + 31) / 32) * 4);
    EXPECT_EQ(DibToRgb(result.dib), ReadFileBytes(Fixture(std::string(c.name) + ".rgb")));
    // The palette block is locked to read it and unlocked before the next case loads.
    const auto* logPalette = static_cast<const LOGPALETTE*>(ImageGlobalLock(result.palette));
    EXPECT_EQ(logPalette->palVersion, 0x300);
    // Paletted depths carry a full 2^bits table, for example 16 entries at 4 bits; 24 bits carries
    // none.
    EXPECT_EQ(logPalette->palNumEntries, c.bits <= 8 ? 1 << c.bits : 0);
    ImageGlobalUnlock(result.palette);
  }
}

// One malformed file: a label for the trace, the MakeBmp description, and the code the load must
// return.
struct ErrorCase {
  const char* what;
  BmpSpec spec;
  int32_t expected;
};

TEST_F(BmpReader, MalformedAndUnsupportedFilesAnswerTheirCodes) {
  const Bytes rle8Data = {0, 1};
  // The dimension cases include INT_MIN height, whose negation does not fit in an int. Run-length
  // compression is rejected at depths it does not match, shown for RLE8 at 4 and 24 bits and RLE4
  // at 8.
  const ErrorCase cases[] = {
      {"zero width", {.width = 0, .colours = Ramp(256), .data = Bytes(8)}, 6},
      {"zero height", {.height = 0, .colours = Ramp(256), .data = Bytes(8)}, 6},
      {"negative width", {.width = -4, .colours = Ramp(256), .data = Bytes(8)}, 6},
      {"most negative height", {.height = INT_MIN, .colours = Ramp(256), .data = Bytes(8)}, 6},
      {"core zero height", {.headerSize = 12, .height = 0, .colours = Ramp(256), .data = Bytes(8)}, 6},
      {"two planes", {.planes = 2, .colours = Ramp(256), .data = Bytes(8)}, 300},
      {"16 bits", {.bits = 16, .data = Bytes(16)}, 301},
      {"32 bits", {.bits = 32, .data = Bytes(32)}, 301},
      {"core 2 bits", {.headerSize = 12, .bits = 2, .data = Bytes(8)}, 301},
      {"header size 18", {.headerSize = 18, .data = Bytes(8)}, 302},
      {"header size 124", {.headerSize = 124, .bits = 24, .data = Bytes(24)}, 302},
      {"bit fields", {.compression = 3, .colours = Ramp(256), .data = Bytes(8)}, 303},
      {"RLE8 at 4 bits", {.bits = 4, .compression = 1, .colours = Ramp(16), .data = rle8Data}, 303},
      {"RLE4 at 8 bits", {.compression = 2, .colours = Ramp(256), .data = rle8Data}, 303},
      {"RLE8 at 24 bits", {.bits = 24, .compression = 1, .data = rle8Data}, 303},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    Result result;
    EXPECT_EQ(LoadBytes(MakeBmp(c.spec), result), c.expected);
    EXPECT_EQ(result.dib, nullptr);
    EXPECT_EQ(result.palette, nullptr);
    // The block count is checked per case, so a leak shows against the case that caused it rather
    // than only at the end of the test.
    EXPECT_EQ(imagelib::ImageBlockCount(), 0u);
  }
  Bytes notBmp = MakeBmp({});
  notBmp[1] = 'X';
  Result result;
  EXPECT_EQ(ImageLoadFile(nullptr, notBmp.data(), static_cast<uint32_t>(notBmp.size()), &result.dib, &result.palette,
                          nullptr),
            IMAGE_CANNOT_OPEN);  // "BX" is no known format at all
  // A 14-byte array header with signature BA, then XY where the inner bitmap's signature belongs.
  // An array whose content is not a bitmap answers IMAGE_BAD_SIGNATURE, unlike the wholly unknown
  // BX above.
  Bytes arrayWithoutBitmap = {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'X', 'Y', 0, 0};
  EXPECT_EQ(LoadBytes(arrayWithoutBitmap, result), IMAGE_BAD_SIGNATURE);
}

TEST_F(BmpReader, SizesBeyondTheLimitAnswerNoMemory) {
  // Each size is one the loader must refuse: 65536 x 65536 at 8 bits alone is 2^32 bytes. Only 4
  // data bytes are given, and short data still load elsewhere, so IMAGE_NO_MEMORY here comes from
  // the dimensions.
  for (auto [width, height, bits] : {std::tuple{100000, 100000, 24}, std::tuple{65536, 65536, 8},
                                     std::tuple{INT_MAX, 2, 1}, std::tuple{2, INT_MAX, 1}}) {
    Result result;
    EXPECT_EQ(LoadBytes(MakeBmp({.width = width,
                                 .height = height,
                                 .bits = static_cast<uint16_t>(bits),
                                 .colours = Ramp(bits <= 8 ? 1 << bits : 0),
                                 .data = Bytes(4)}),
                        result),
              IMAGE_NO_MEMORY)
        << width << " x " << height;
    EXPECT_EQ(result.dib, nullptr);
  }
}

TEST_F(BmpReader, Rle4RunsAbsoluteRunsDeltasAndEnd) {
  // 6 x 3 pixels, the file's first row being the bottom one.
  const Bytes data = {0x06, 0x12,                          // row 0: 1 2 1 2 1 2
                      0x00, 0x00,                          // end of line
                      0x00, 0x05, 0x34, 0x56, 0x70, 0x00,  // row 1: 3 4 5 6 7, padded to 16 bits
                      0x01, 0x80,                          // 8
                      0x00, 0x00,                          //
                      0x00, 0x02, 0x02, 0x00,              // row 2: skip two pixels
                      0x02, 0xFF,                          // 15 15
                      0x00, 0x01};                         // end of bitmap
  // The delta 00 02 02 00 moves two pixels right on row 2. That row's first two pixels, and the
  // two after the 15 15 run, are never written and stay 0. The single 8 after the absolute run
  // fills row 1's sixth place.
  Result result;
  ASSERT_EQ(
      LoadBytes(MakeBmp({.width = 6, .height = 3, .bits = 4, .compression = 2, .colours = Ramp(16), .data = data}),
                result),
      IMAGE_FINISHED);
  // Run-length input comes out as an uncompressed DIB at its own depth, 4 bits here.
  EXPECT_EQ(HeaderOf(result.dib).biBitCount, 4);
  const Bytes expected = {0, 0, 15, 15, 0, 0,  // top row first
                          3, 4, 5,  6,  7, 8,  //
                          1, 2, 1,  2,  1, 2};
  EXPECT_EQ(DibIndices(result.dib), expected);
}

// Builds RLE8 data of whole-row runs valued firstValue plus the row, each followed by 00 00 for
// end of line. Rle8Rows(3, 5, 7) gives 5 7 0 0, 5 8 0 0, 5 9 0 0. width must fit a one-byte count.
Bytes Rle8Rows(int rows, int width, uint8_t firstValue) {
  Bytes data;
  for (int r = 0; r < rows; ++r) data.insert(data.end(), {uint8_t(width), uint8_t(firstValue + r), 0, 0});
  return data;
}

TEST_F(BmpReader, Rle8EndOfBitmapLeavesTheRemainingRowsZero) {
  Bytes data = Rle8Rows(3, 5, 7);
  // 00 01 ends the bitmap after three of the ten rows.
  data.insert(data.end(), {0, 1});
  Result result;
  ASSERT_EQ(
      LoadBytes(MakeBmp({.width = 5, .height = 10, .compression = 1, .colours = Ramp(256), .data = data}), result),
      IMAGE_FINISHED);
  const Bytes indices = DibIndices(result.dib);
  for (int row = 0; row < 10; ++row) {  // row counted from the top
    // Row 9 from the top is the file's first row, so it holds 7; rows 0 to 6 from the top are
    // never written.
    const int fileRow = 9 - row;
    for (int x = 0; x < 5; ++x) EXPECT_EQ(indices[row * 5 + x], fileRow < 3 ? 7 + fileRow : 0) << row << "," << x;
  }
}

TEST_F(BmpReader, Rle8AbsoluteRunsArePaddedOnlyWhenOdd) {
  const Bytes data = {0x00, 0x03, 10, 11, 12, 0xEE,  // three literals and a pad byte
                      0x00, 0x00,                    //
                      0x00, 0x04, 20, 21, 22, 23,    // four literals, no pad
                      0x00, 0x01};
  Result result;
  ASSERT_EQ(LoadBytes(MakeBmp({.width = 4, .height = 2, .compression = 1, .colours = Ramp(256), .data = data}), result),
            IMAGE_FINISHED);
  // Top row first: the second file row, 20 to 23, then the first, whose fourth pixel is never
  // written. The pad 0xEE appears nowhere in the output.
  const Bytes expected = {20, 21, 22, 23, 10, 11, 12, 0};
  EXPECT_EQ(DibIndices(result.dib), expected);
}

// Run-length data that never say "end": the load still ends, whether the data run out, the
// rows are used up by deltas, or runs overflow the row.
TEST_F(BmpReader, RunLengthDataWithoutAnEndStillFinish) {
  // Each stream is decoded as RLE8 at 8 bits and as RLE4 at 4 bits on a 4 x 3 picture. Only the
  // return code is checked, and no trace names the failing case. In Bytes(4000, 0xFF), every byte
  // pair asks for 255 pixels on a 4-pixel row.
  const Bytes cases[] = {
      {0x04, 0x09},                                      // data end after one run
      {0x00, 0x02, 0x00, 0xFF, 0x00, 0x02, 0x00, 0xFF},  // deltas far past the last row
      Bytes(4000, 0xFF),                                 // runs of 255 pixels on one row, no line ends
      {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x05},  // line ends past the rows
  };
  for (uint32_t compression : {1u, 2u}) {
    for (const Bytes& data : cases) {
      Result result;
      const uint16_t bits = compression == 1 ? 8 : 4;
      EXPECT_EQ(LoadBytes(MakeBmp({.width = 4,
                                   .height = 3,
                                   .bits = bits,
                                   .compression = compression,
                                   .colours = Ramp(1 << bits),
                                   .data = data}),
                          result),
                IMAGE_FINISHED);
    }
  }
  Result result;
  ASSERT_EQ(LoadBytes(MakeBmp({.width = 4, .height = 3, .compression = 1, .colours = Ramp(256), .data = {0x04, 0x09}}),
                      result),
            IMAGE_FINISHED);
  // The one run fills the file's first row, the bottom one. Listed top row first, the nines
  // therefore come last, and the other rows stay zero.
  EXPECT_EQ(DibIndices(result.dib), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9}));
}

TEST_F(BmpReader, TopDownRowsAreTurnedOver) {
  // Rows of 3 bytes padded to 4. The same bytes are loaded once with height -2 and once with
  // height 2.
  const Bytes rows = {1, 2, 3, 0, 4, 5, 6, 0};  // stored top row first
  Result topDown, bottomUp;
  ASSERT_EQ(LoadBytes(MakeBmp({.width = 3, .height = -2, .colours = Ramp(256), .data = rows}), topDown),
            IMAGE_FINISHED);
  ASSERT_EQ(LoadBytes(MakeBmp({.width = 3, .height = 2, .colours = Ramp(256), .data = rows}), bottomUp),
            IMAGE_FINISHED);
  // The resulting DIB has a positive height, so top-down input is stored bottom-up like any other.
  EXPECT_EQ(HeaderOf(topDown.dib).biHeight, 2);
  EXPECT_EQ(DibIndices(topDown.dib), (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(DibIndices(bottomUp.dib), (Bytes{4, 5, 6, 1, 2, 3}));
}

TEST_F(BmpReader, Os2BitmapArrayIsReadFromItsFirstBitmap) {
  Bytes inner =
      MakeBmp({.headerSize = 12, .width = 2, .height = 2, .colours = Ramp(256), .data = {1, 2, 0, 0, 3, 4, 0, 0}});
  // The bits offset of a bitmap inside an array counts from the start of the array.
  const uint32_t offset = inner[10] | (inner[11] << 8);
  // Only the low 16 bits of the offset are read and rewritten, which is enough for this small
  // file. The 14 added is the array header in front: BA plus 12 bytes.
  inner[10] = uint8_t(offset + 14);
  inner[11] = uint8_t((offset + 14) >> 8);
  Bytes file = {'B', 'A', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  file.insert(file.end(), inner.begin(), inner.end());
  Result result;
  ASSERT_EQ(LoadBytes(file, result), IMAGE_FINISHED);
  // The rows are stored bottom-up as {1, 2} then {3, 4}, so top row first gives 3 4 1 2.
  EXPECT_EQ(DibIndices(result.dib), (Bytes{3, 4, 1, 2}));
  EXPECT_EQ(DibToRgb(result.dib)[0], 3);  // colour 3 of the ramp: red 3
}

TEST_F(BmpReader, ColoursUsedLimitsThePaletteRead) {
  const Bytes pixels = {5, 20, 0, 0};
  {
    Result result;
    // With coloursUsed 16 only 16 entries are read, so index 20 has no colour. The second case
    // shows Ramp entry 5 as 5, 10, 15 and entry 20 as 20, 40, 60.
    ASSERT_EQ(
        LoadBytes(MakeBmp({.width = 2, .height = 1, .coloursUsed = 16, .colours = Ramp(16), .data = pixels}), result),
        IMAGE_FINISHED);
    EXPECT_EQ(DibToRgb(result.dib), (Bytes{5, 10, 15, 0, 0, 0}));  // entry 20 stays black
  }
  {
    Result result;
    ASSERT_EQ(LoadBytes(MakeBmp({.width = 2, .height = 1, .colours = Ramp(256), .data = pixels}), result),
              IMAGE_FINISHED);
    EXPECT_EQ(DibToRgb(result.dib), (Bytes{5, 10, 15, 20, 40, 60}));
  }
}

TEST_F(BmpReader, ShortUncompressedDataLeaveTheRestZero) {
  Result result;
  ASSERT_EQ(LoadBytes(MakeBmp({.width = 4, .height = 3, .colours = Ramp(256), .data = {9, 9, 9, 9, 8}}), result),
            IMAGE_FINISHED);
  // Five bytes fill the bottom row with 9 and start the middle row with 8. Everything after that
  // stays zero, and the load still finishes.
  EXPECT_EQ(DibIndices(result.dib), (Bytes{0, 0, 0, 0, 8, 0, 0, 0, 9, 9, 9, 9}));
}

}  // namespace

}  // namespace bmp_reader_test
