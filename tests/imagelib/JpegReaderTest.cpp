// The JPEG reader against libjpeg-turbo's own decoding with the same settings, its scaling and
// quantisation, and its answers for damaged data.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"
#include "JpegReference.h"
#include "imagelib/ImageLibInternal.h"

namespace jpeg_reader_test {

using namespace imagetest;

namespace {

// Texts passed to RecordMessage; SetUp empties the list, and the tests that loop also empty it per
// case, so each check sees only the messages from its own loads.
std::vector<std::u16string> gMessages;
// Installed as the library's message callback in SetUp: every caption must be the JPEG library's,
// and each text is kept so tests can require messages or count them.
void RecordMessage(const char16_t* caption, const char16_t* text) {
  EXPECT_EQ(std::u16string(caption), u"JPEG Library Error");
  gMessages.push_back(text);
}

class JpegReaderTest : public ImageLeakCheck {
 protected:
  void SetUp() override {
    ImageLeakCheck::SetUp();
    gMessages.clear();
    ImageSetMessageCallback(RecordMessage);
  }
  // The callback is removed and the caller palette reset before the base TearDown, so a palette
  // set with SetImagePalette in one test cannot reach the next.
  void TearDown() override {
    ImageSetMessageCallback(nullptr);
    SetImagePalette(0, nullptr);
    ImageLeakCheck::TearDown();
  }
};

Bytes JpegFixture(const std::string& name) { return ReadFileBytes(Fixture("jpeg/" + name)); }

// The offset of the first start-of-frame marker (0xFFC0 to 0xFFC2).
size_t FrameOffset(const Bytes& data) {
  // The scan starts after the two-byte start-of-image marker, so 0 can never be a real answer and
  // means no frame was found; for FF D8 FF C0 the answer is 2.
  for (size_t i = 2; i + 1 < data.size(); ++i)
    if (data[i] == 0xFF && data[i + 1] >= 0xC0 && data[i + 1] <= 0xC2) return i;
  return 0;
}

// Reads the palette that follows the 40-byte header as four-byte quads; the set drops duplicates,
// so with 256 entries its size counts distinct colours, and black filler adds nothing when black
// is already present.
std::set<std::array<uint8_t, 3>> PaletteOf(HGLOBAL dib, int entries) {
  std::set<std::array<uint8_t, 3>> colours;
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  const auto* quads = reinterpret_cast<const RGBQUAD*>(data + 40);
  for (int i = 0; i < entries; ++i) colours.insert({quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue});
  ImageGlobalUnlock(dib);
  return colours;
}

// Only depth, options and scale are read here: file stays null because the files are iterated
// separately. scale is the denominator given to the reference for the same option, for example
// IMAGE_OPT_JPEG_QUARTER with 4.
struct DecodeCase {
  const char* file;
  int depth;
  uint32_t options;
  unsigned scale;
};

TEST_F(JpegReaderTest, PixelsEqualLibjpegWithTheSameSettings) {
  const char* files[] = {"baseline420.jpg", "baseline422.jpg", "baseline444.jpg",
                         "progressive.jpg", "grey.jpg",        "greyprogressive.jpg"};
  // The last case sets both half and eighth and expects the reference at 1/2, so half wins when
  // both bits are given.
  const DecodeCase settings[] = {
      {nullptr, 16, 0, 1},
      {nullptr, 8, 0, 1},
      {nullptr, 4, 0, 1},
      {nullptr, 16, IMAGE_OPT_JPEG_HALF, 2},
      {nullptr, 16, IMAGE_OPT_JPEG_QUARTER, 4},
      {nullptr, 8, IMAGE_OPT_JPEG_EIGHTH, 8},
      {nullptr, 16, IMAGE_OPT_JPEG_HALF | IMAGE_OPT_JPEG_EIGHTH, 2},
  };
  for (const char* file : files) {
    const Bytes data = JpegFixture(file);
    ASSERT_FALSE(data.empty()) << file;
    for (const DecodeCase& c : settings) {
      SCOPED_TRACE(std::string(file) + " depth " + std::to_string(c.depth) + " options " + std::to_string(c.options));
      // The library takes the depth from here, while the reference picks its bit count,
      // quantisation and colour count from the same number on its own.
      ImageSetDisplayDepth(c.depth);
      const ReferenceImage expected = ReferenceDecode(data, {c.depth, c.scale, {}});
      Result result;
      // Passed by pointer: afterwards it must read 0, the reader clearing the option bits it acted
      // on.
      uint32_t options = c.options;
      ASSERT_EQ(LoadBytes(data, result, &options), IMAGE_FINISHED);
      const BITMAPINFOHEADER header = HeaderOf(result.dib);
      EXPECT_EQ(header.biWidth, expected.width);
      EXPECT_EQ(header.biHeight, expected.height);
      EXPECT_EQ(header.biBitCount, expected.bits);
      EXPECT_EQ(DibToRgb(result.dib), expected.rgb);
      EXPECT_EQ(options, 0u) << "the reader has used the options";
    }
  }
  // None of the intact fixtures may raise a message at any of the settings.
  EXPECT_TRUE(gMessages.empty());
}

TEST_F(JpegReaderTest, RestartMarkersDecodeLikeLibjpeg) {
  // Restart markers after every row of blocks; 45 x 33 also leaves partial blocks at the right and
  // bottom edges.
  const Bytes data = ReferenceEncode(Gradient(45, 33), 45, 33, 80, true);
  const ReferenceImage expected = ReferenceDecode(data);
  Result result;
  ASSERT_EQ(LoadBytes(data, result), IMAGE_FINISHED);
  EXPECT_EQ(DibToRgb(result.dib), expected.rgb);
}

// Grey input must give 8 bits and an all-grey palette at every depth; colour gives 24 bits at 16
// and 8 bits at 8 or 4.
TEST_F(JpegReaderTest, DepthDecidesBitsAndPalette) {
  const Bytes colour = JpegFixture("baseline420.jpg");
  const Bytes grey = JpegFixture("grey.jpg");
  for (int depth : {16, 8, 4}) {
    SCOPED_TRACE(depth);
    ImageSetDisplayDepth(depth);
    {
      Result result;
      ASSERT_EQ(LoadBytes(grey, result), IMAGE_FINISHED);
      EXPECT_EQ(HeaderOf(result.dib).biBitCount, 8);
      for (const auto& c : PaletteOf(result.dib, 256)) EXPECT_TRUE(c[0] == c[1] && c[1] == c[2]);
    }
    Result result;
    ASSERT_EQ(LoadBytes(colour, result), IMAGE_FINISHED);
    EXPECT_EQ(HeaderOf(result.dib).biBitCount, depth == 16 ? 24 : 8);
    // At 4 the reference uses this fixed 15-colour map, and the first 15 palette entries must be
    // exactly these colours.
    if (depth == 4) {
      const std::set<std::array<uint8_t, 3>> map = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},    {128, 128, 0},
                                                    {0, 0, 128},   {128, 0, 128}, {0, 128, 128},  {128, 128, 128},
                                                    {255, 0, 0},   {0, 255, 0},   {255, 255, 0},  {0, 0, 255},
                                                    {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
      EXPECT_EQ(PaletteOf(result.dib, 15), map);
      EXPECT_EQ(PaletteOf(result.dib, 256).size(), 15u) << "the entries after the map are black";
    }
    if (depth == 8) {
      // The reference asks for 240 colours at depth 8; the set may hold one more, black, from the
      // unused entries, hence 241.
      EXPECT_LE(PaletteOf(result.dib, 256).size(), 241u);
    }
  }
}

// The result block is not zeroed before decoding, so the padding at the end of each row must be
// written: it stays zero where the allocator hands back memory full of other bytes.
TEST_F(JpegReaderTest, RowPaddingIsZeroOnDirtyMemory) {
  constexpr int kHeight = 9;
  for (bool grey : {false, true})
    for (int width : {1, 2, 3, 5, 6, 7, 45})
      for (int depth : {16, 8}) {
        SCOPED_TRACE(testing::Message() << (grey ? "grey" : "colour") << " width " << width << " depth " << depth);
        ImageSetDisplayDepth(depth);
        const Bytes data = ReferenceEncode(Gradient(width, kHeight), width, kHeight, 90, false, grey);
        // The widest stride any output can need: 3 bytes a pixel rounded up to 4, so width 5 gives
        // 15 rounded to 16.
        const size_t maxStride = (size_t(width) * 3 + 3) & ~size_t{3};
        std::vector<void*> dirty;
        // 1064 is a 40-byte header plus 256 four-byte palette entries. Eight such blocks plus the
        // pixels are filled with 0xFF and freed, so the allocator is likely to hand that dirty
        // memory back for the result.
        for (int i = 0; i < 8; ++i)
          dirty.push_back(std::memset(std::malloc(1064 + maxStride * kHeight), 0xFF, 1064 + maxStride * kHeight));
        for (void* block : dirty) std::free(block);
        Result result;
        ASSERT_EQ(LoadBytes(data, result), IMAGE_FINISHED);
        const BITMAPINFOHEADER header = HeaderOf(result.dib);
        // From the actual bit count: width 5 at 24 bits is 15 bytes with a stride of 16, one
        // padding byte per row; at 8 bits it is 5 bytes with a stride of 8, three padding bytes.
        const size_t rowBytes = size_t(width) * header.biBitCount / 8;
        const size_t stride = (rowBytes + 3) & ~size_t{3};
        const auto* bits = static_cast<const uint8_t*>(ImageGlobalLock(result.dib)) + IMAGELIB_DIB_BITS_OFFSET;
        for (int y = 0; y < kHeight; ++y)
          for (size_t i = rowBytes; i < stride; ++i) EXPECT_EQ(bits[y * stride + i], 0) << "row " << y << " byte " << i;
        ImageGlobalUnlock(result.dib);
      }
}

// With the thumbnail option 800 x 600 comes out at 100 x 75 (1/8), 320 x 240 at 80 x 60 (1/4), 200
// x 150 at 100 x 75 (1/2), and 1024 x 768 stays at full size.
TEST_F(JpegReaderTest, ThumbnailScalesSmallPicturesTowardsAHundredPixels) {
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  } cases[] = {{1024, 768, 1024, 768}, {800, 600, 100, 75}, {320, 240, 80, 60}, {200, 150, 100, 75}};
  for (const Case& c : cases) {
    const Bytes data = ReferenceEncode(Gradient(c.width, c.height), c.width, c.height, 50);
    Result result;
    uint32_t options = IMAGE_OPT_JPEG_THUMBNAIL;
    ASSERT_EQ(LoadBytes(data, result, &options), IMAGE_FINISHED);
    EXPECT_EQ(HeaderOf(result.dib).biWidth, c.expectedWidth) << c.width;
    EXPECT_EQ(HeaderOf(result.dib).biHeight, c.expectedHeight) << c.width;
  }
}

// The same picture is loaded once in a single call and once by hand: SerialImageFileFirst, then
// SerialImageNext for as long as the answer is IMAGE_STEP_DONE.
TEST_F(JpegReaderTest, StepwiseLoadMatchesOneCallLoad) {
  const Bytes data = ReferenceEncode(Gradient(64, 250), 64, 250, 80);
  Result whole;
  ASSERT_EQ(LoadBytes(data, whole), IMAGE_FINISHED);
  Result stepwise;
  uint32_t options = 0;
  int32_t answer = SerialImageFileFirst(nullptr, data.data(), static_cast<uint32_t>(data.size()), &stepwise.dib,
                                        &stepwise.palette, &options);
  int steps = 0;
  while (answer == IMAGE_STEP_DONE) {
    answer = SerialImageNext(&stepwise.dib, &stepwise.palette, &options, nullptr);
    ++steps;
  }
  ASSERT_EQ(answer, IMAGE_FINISHED);
  // More than five steps for 250 rows shows the picture really is produced in pieces, not in the
  // first step.
  EXPECT_GT(steps, 5) << "ten reads of three rows per step";
  EXPECT_EQ(DibToRgb(stepwise.dib), DibToRgb(whole.dib));
}

// The load is stopped after one further step, with neither call having answered IMAGE_FINISHED;
// SerialImageCleanup must still answer 0 for the unfinished load.
TEST_F(JpegReaderTest, LoadFreedHalfwayReleasesTheDecoder) {
  const Bytes data = ReferenceEncode(Gradient(64, 250), 64, 250, 80);
  HGLOBAL dib = nullptr, palette = nullptr;
  ASSERT_EQ(SerialImageFileFirst(nullptr, data.data(), static_cast<uint32_t>(data.size()), &dib, &palette, nullptr),
            IMAGE_STEP_DONE);
  ASSERT_EQ(SerialImageNext(&dib, &palette, nullptr, nullptr), IMAGE_STEP_DONE);
  EXPECT_EQ(SerialImageCleanup(&dib, &palette), 0);
}

TEST_F(JpegReaderTest, CallerPaletteIsUsedOnPaletteDisplays) {
  ImageSetDisplayDepth(8);
  // Red, green, blue triples for six colours, with white given twice; the reference is handed the
  // five distinct ones in the same order.
  const int32_t colours[] = {0, 0, 0, 255, 255, 255, 200, 40, 40, 40, 200, 40, 40, 40, 200, 255, 255, 255};
  SetImagePalette(6, colours);
  const Bytes data = JpegFixture("baseline444.jpg");
  const ReferenceImage expected =
      ReferenceDecode(data, {8, 1, {{0, 0, 0}, {255, 255, 255}, {200, 40, 40}, {40, 200, 40}, {40, 40, 200}}});
  Result result;
  uint32_t options = IMAGE_OPT_JPEG_CALLER_PALETTE;
  ASSERT_EQ(LoadBytes(data, result, &options), IMAGE_FINISHED);
  EXPECT_EQ(HeaderOf(result.dib).biBitCount, 8);
  EXPECT_EQ(DibToRgb(result.dib), expected.rgb);
  // Of the 256 entries, only the five mapped colours are distinct, since the filler is black and
  // black is already the first of them.
  EXPECT_EQ(PaletteOf(result.dib, 256).size(), 5u) << "the repeated white is mapped once, the rest is black";
}

TEST_F(JpegReaderTest, SetImagePaletteKeepsAtMost256Colours) {
  ImageSetDisplayDepth(8);
  std::vector<int32_t> colours;
  // 300 colours are passed: 256 greys first, then red; finding no red in the result shows that
  // only the first 256 are taken.
  for (int i = 0; i < 256; ++i) colours.insert(colours.end(), {i, i, i});
  for (int i = 0; i < 44; ++i) colours.insert(colours.end(), {255, 0, 0});  // beyond the 256: never used
  SetImagePalette(300, colours.data());
  Result result;
  uint32_t options = IMAGE_OPT_JPEG_CALLER_PALETTE;
  ASSERT_EQ(LoadBytes(JpegFixture("baseline420.jpg"), result, &options), IMAGE_FINISHED);
  for (const auto& c : PaletteOf(result.dib, 256)) EXPECT_TRUE(c[0] == c[1] && c[1] == c[2]);
}

TEST_F(JpegReaderTest, DataCutShortLoadsLikeLibjpegAndReportsIt) {
  // Cut inside the entropy data, libjpeg decodes the rest as empty and warns; cut inside a
  // marker segment (progressive files have tables between their scans) it gives up.
  // A progressive file cut between two scans decodes without a word, as the source supplies the
  // missing end-of-image marker silently.
  int cutInData = 0, refused = 0, warned = 0;
  for (const char* file : {"baseline420.jpg", "progressive.jpg", "grey.jpg", "greyprogressive.jpg"}) {
    const Bytes whole = JpegFixture(file);
    for (int eighths = 3; eighths <= 7; ++eighths) {
      SCOPED_TRACE(std::string(file) + " cut at " + std::to_string(eighths) + "/8");
      gMessages.clear();
      // Keeps three to seven eighths of the file; a 8000-byte file cut at 3/8 keeps 3000 bytes.
      const Bytes data(whole.begin(), whole.begin() + static_cast<long>(whole.size() * eighths / 8));
      const ReferenceImage expected = ReferenceDecode(data);
      Result result;
      const int32_t answer = LoadBytes(data, result);
      warned += gMessages.empty() ? 0 : 1;
      // The reference sets width only after jpeg_start_decompress returns, so 0 means libjpeg
      // failed fatally before any row existed.
      if (expected.width == 0) {
        EXPECT_EQ(answer, IMAGE_READ_ERROR);
        EXPECT_FALSE(gMessages.empty()) << "libjpeg's reason reaches the host";
        ++refused;
        continue;
      }
      ASSERT_EQ(answer, IMAGE_FINISHED);
      Bytes rgb = DibToRgb(result.dib);
      // When libjpeg failed partway, the reference holds only the rows it decoded, so just that
      // leading part of our pixels is compared.
      if (!expected.ok) rgb.resize(expected.rgb.size());
      EXPECT_EQ(rgb, expected.rgb);
      ++cutInData;
    }
  }
  EXPECT_GT(cutInData, 0);
  EXPECT_GT(refused, 0);
  // Refused loads also count here, so this checks the totals, not each decoded cut on its own.
  EXPECT_GE(warned, cutInData) << "libjpeg's messages reach the host";
}

TEST_F(JpegReaderTest, FatalErrorAfterTheRowsKeepsRowsAndPalette) {
  // A second frame header after the scan is fatal to libjpeg once every row is decoded.
  for (int depth : {16, 8}) {
    for (const char* file : {"grey.jpg", "baseline420.jpg"}) {
      SCOPED_TRACE(std::string(file) + " depth " + std::to_string(depth));
      ImageSetDisplayDepth(depth);
      gMessages.clear();
      const Bytes good = JpegFixture(file);
      // The end-of-image marker is dropped and a copy of the frame header is appended, so libjpeg
      // meets a second frame after the last row.
      Bytes data(good.begin(), good.end() - 2);  // without its end-of-image marker
      const size_t frame = FrameOffset(good);
      // The big-endian length counts its own two bytes but not the marker, so 2 is added: a length
      // of 17 copies 19 bytes.
      const size_t frameLength = (size_t{good[frame + 2]} << 8) + good[frame + 3] + 2;
      const auto from = good.begin() + static_cast<long>(frame);
      data.insert(data.end(), from, from + static_cast<long>(frameLength));
      // The reference decodes the intact file; the damaged one must still give those pixels, with
      // exactly one message for the fatal error.
      const ReferenceImage expected = ReferenceDecode(good, {depth, 1, {}});
      Result result;
      ASSERT_EQ(LoadBytes(data, result), IMAGE_FINISHED);
      EXPECT_EQ(DibToRgb(result.dib), expected.rgb);
      EXPECT_EQ(gMessages.size(), 1u);
    }
  }
}

TEST_F(JpegReaderTest, DamagedHeadersAnswerErrors) {
  const Bytes good = JpegFixture("baseline420.jpg");
  const size_t frame = FrameOffset(good);
  ASSERT_NE(frame, 0u);
  // Offsets count from the FF of the frame marker: 4 is the sample precision, 5 and 6 the height,
  // and 7 and 8 the width, so offset 8 is the width's low byte.
  auto withFrameByte = [&](size_t offset, uint8_t value) {
    Bytes data = good;
    data[frame + offset] = value;
    return data;
  };
  // Writes the height and width big-endian into the frame header of any source; at() stops a write
  // that would run past the data.
  auto withSize = [&](const Bytes& source, uint16_t width, uint16_t height) {
    Bytes data = source;
    const size_t at = FrameOffset(source);
    data.at(at + 5) = uint8_t(height >> 8);
    data.at(at + 6) = uint8_t(height);
    data.at(at + 7) = uint8_t(width >> 8);
    data.at(at + 8) = uint8_t(width);
    return data;
  };
  struct Case {
    const char* name;
    Bytes data;
    int32_t answer;
  } cases[] = {
      {"two zero bytes", Bytes{0, 0, 1, 2, 3, 4}, IMAGE_CANNOT_OPEN},
      {"start marker only", Bytes{0xFF, 0xD8}, IMAGE_READ_ERROR},
      {"cut inside the tables", Bytes(good.begin(), good.begin() + static_cast<long>(frame) - 20), IMAGE_READ_ERROR},
      {"zero width", withFrameByte(8, 0), IMAGE_READ_ERROR},
      {"12-bit samples", withFrameByte(4, 12), IMAGE_UNSUPPORTED},
      {"CMYK", JpegFixture("cmyk.jpg"), IMAGE_UNSUPPORTED},
      {"too large", withSize(good, 65000, 65000), IMAGE_NO_MEMORY},
      {"too large progressive", withSize(JpegFixture("progressive.jpg"), 60000, 60000), IMAGE_NO_MEMORY},
  };
  // Every failing load must also leave the DIB null, so nothing is handed to the caller.
  for (const Case& c : cases) {
    Result result;
    EXPECT_EQ(LoadBytes(c.data, result), c.answer) << c.name;
    EXPECT_EQ(result.dib, nullptr) << c.name;
  }
  EXPECT_FALSE(gMessages.empty());
}

TEST_F(JpegReaderTest, SizeLimitAppliesToTheDecodedPicture) {
  const uint64_t saved = imagelib::MaxImageBytes();
  // The limit is global and is put back at the end. At 24 bits 200 x 150 needs 600 x 150 = 90,000
  // bytes of pixels, over 65,536; half size needs 300 x 75 = 22,500.
  imagelib::SetMaxImageBytes(64 * 1024);
  const Bytes data = ReferenceEncode(Gradient(200, 150), 200, 150, 50);
  {
    Result result;
    EXPECT_EQ(LoadBytes(data, result), IMAGE_NO_MEMORY);
  }
  {
    Result result;
    uint32_t options = IMAGE_OPT_JPEG_HALF;  // 100 x 75 fits
    EXPECT_EQ(LoadBytes(data, result, &options), IMAGE_FINISHED);
  }
  imagelib::SetMaxImageBytes(saved);
}

TEST_F(JpegReaderTest, MutatedFilesNeverCrashOrLeak) {
  // A fixed seed gives the same mutated files on every run, so a failing round can be repeated.
  uint32_t seed = 12345;
  // A linear congruential step; the top 24 bits are returned, as the low bits of such a generator
  // repeat after short periods.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (const char* file : {"baseline420.jpg", "progressive.jpg", "grey.jpg", "baseline422.jpg"}) {
    const Bytes good = JpegFixture(file);
    for (int round = 0; round < 150; ++round) {
      Bytes data = good;
      const int flips = 1 + static_cast<int>(next() % 4);
      // One to four random bytes are overwritten, never the first two, so the start-of-image
      // marker survives.
      for (int i = 0; i < flips; ++i) data[2 + next() % (data.size() - 2)] = static_cast<uint8_t>(next());
      // Every third round also cuts the data to between 2 and size - 1 bytes.
      if (round % 3 == 0) data.resize(2 + next() % (data.size() - 2));
      ImageSetDisplayDepth(round % 2 ? 8 : 16);
      Result result;
      const int32_t answer = LoadBytes(data, result);
      // Any of the five orderly answers passes; the test fails only on another answer, or when a
      // crash or leak ends the run.
      EXPECT_TRUE(answer == IMAGE_FINISHED || answer == IMAGE_NO_MEMORY || answer == IMAGE_UNSUPPORTED ||
                  answer == IMAGE_CANNOT_OPEN || answer == IMAGE_READ_ERROR)
          << file << " round " << round << " answered " << answer;
    }
  }
}

}  // namespace

}  // namespace jpeg_reader_test
