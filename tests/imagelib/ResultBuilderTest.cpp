// The parts of building a result that only some formats use (placing an image on a larger
// screen, the side-by-side mask, the 24-bit clean mask), driven through a made-up format in
// the GIF slot of the handler table.
#include <cstring>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"
#include "imagelib/ColourReduction.h"
#include "imagelib/FormatTable.h"

namespace result_builder_test {

using namespace imagetest;
using namespace imagelib;

namespace {

// Bits of FakeHeader.flags. kPlace turns on screen placement, kCleanMask makes the data reader ask
// for the 24-bit clean mask, and kMaskHalf doubles the width when the caller asked for a
// transparency mask.
enum : uint8_t { kPlace = 1, kCleanMask = 2, kMaskHalf = 4 };

// "GI", then width, height, screen width, screen height, left, top, background, flags.
struct FakeHeader {
  // All eight members are single bytes, so the struct is 8 bytes with no padding and can be copied
  // straight from or into the file.
  uint8_t width, height, screenWidth, screenHeight, left, top, background, flags;
};

// Filled by FakeReadHeader and read by FakeReadData, so the header must be read before the data.
FakeHeader gHeader;

// The seek skips the two signature bytes. With kMaskHalf and the mask option, header width 3 and
// screen width 6 become 6 and 12.
int32_t FakeReadHeader(const char16_t*, ImageMemStream* stream, ImageInfo& info, uint32_t options) {
  StreamSeek(stream, 2, 0);
  StreamRead(&gHeader, sizeof gHeader, 1, stream);
  const bool doubled = (gHeader.flags & kMaskHalf) && (options & IMAGE_OPT_TRANSPARENCY_MASK);
  info.width = gHeader.width * (doubled ? 2 : 1);
  info.height = gHeader.height;
  info.bits_per_pixel = 8;
  info.screen = ScreenPlacement{(gHeader.flags & kPlace) != 0,
                                gHeader.screenWidth * (doubled ? 2 : 1),
                                gHeader.screenHeight,
                                gHeader.left,
                                gHeader.top,
                                gHeader.background};
  return 0;
}

int32_t FakeReadPalette(ImageMemStream*, ImageInfo&, Rgb palette[256]) {
  // A grey ramp, so index i stands for colour (i, i, i) in the 24-bit and reduced results.
  for (int i = 0; i < 256; ++i) palette[i] = Rgb{uint8_t(i), uint8_t(i), uint8_t(i)};
  return 0;
}

// Image pixel (x, y) from the top is 1 + x + y x width; a mask half holds 255 (transparent)
// at its second pixel and 0 elsewhere; the right half of a clean-mask image holds grey 3 and black.
int32_t FakeReadData(SerialImageContext& load, bool final) {
  if (final) return IMAGE_FINISHED;
  // The option is raised from inside the data reader, and the tests check that it reaches the
  // caller's options.
  if (gHeader.flags & kCleanMask) load.options |= IMAGE_OPT_CLEAN_MASK_24;
  const int32_t width = load.info.width, height = load.info.height;
  // The image part is the header width beside a mask half, half the width beside a clean mask, and
  // otherwise the whole width. With kMaskHalf but no mask option the width is not doubled, so no
  // mask part is drawn.
  const int32_t imageWidth = (gHeader.flags & kMaskHalf)    ? gHeader.width
                             : (gHeader.flags & kCleanMask) ? width / 2
                                                            : width;
  const uint64_t stride = DibStride(static_cast<uint64_t>(width), 8);
  for (int32_t y = 0; y < height; ++y) {
    // DIB rows are stored bottom-up, so top row y goes to stored row height-1-y.
    uint8_t* row = load.pixels + stride * static_cast<uint64_t>(height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      if (x < imageWidth)
        row[x] = static_cast<uint8_t>(1 + x + y * imageWidth);
      else if (gHeader.flags & kCleanMask)
        row[x] = (x - imageWidth) % 2 == 0 ? 3 : 0;
      else
        row[x] = x - imageWidth == 1 ? 255 : 0;
    }
  }
  return IMAGE_FINISHED;
}

// Reports the GIF format's info so the builder treats the fake as GIF.
void FakeInfo(ImageFormatInfo& info) { GetFormatInfo(FormatGif, info); }
const char16_t* FakeText(int32_t) { return nullptr; }

const ImageFormatHandler kFakeHandler = {FakeInfo, FakeReadHeader, FakeReadPalette, FakeReadData, FakeText};

// Puts the fake into the GIF slot after the leak check starts and restores the previous handler
// before it ends, so later tests get the real decoder back.
class ResultBuilder : public ImageLeakCheck {
 protected:
  void SetUp() override {
    ImageLeakCheck::SetUp();
    previous_ = ReplaceFormatHandler(FormatGif, &kFakeHandler);
  }
  void TearDown() override {
    ReplaceFormatHandler(FormatGif, previous_);
    ImageLeakCheck::TearDown();
  }
  const ImageFormatHandler* previous_ = nullptr;
};

Bytes FakeFile(FakeHeader header) {
  Bytes file(2 + sizeof header);
  file[0] = 'G';
  file[1] = 'I';
  std::memcpy(file.data() + 2, &header, sizeof header);
  return file;
}

TEST_F(ResultBuilder, SmallerImageIsPlacedOnItsScreen) {
  Result result;
  ASSERT_EQ(LoadBytes(FakeFile({3, 2, 6, 5, 2, 1, 9, kPlace}), result), IMAGE_FINISHED);
  const BITMAPINFOHEADER header = HeaderOf(result.dib);
  EXPECT_EQ(header.biWidth, 6);
  EXPECT_EQ(header.biHeight, 5);
  // Rows of 6 one-byte pixels are padded to 8 bytes, giving 5 x 8.
  EXPECT_EQ(header.biSizeImage, 5u * 8);
  // The 3x2 image sits at left 2, top 1, with background index 9 everywhere else.
  const Bytes expected = {9, 9, 9, 9, 9, 9,  //
                          9, 9, 1, 2, 3, 9,  //
                          9, 9, 4, 5, 6, 9,  //
                          9, 9, 9, 9, 9, 9,  //
                          9, 9, 9, 9, 9, 9};
  EXPECT_EQ(DibIndices(result.dib), expected);
}

TEST_F(ResultBuilder, MaskedImageIsPlacedInBothHalves) {
  Result result;
  uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK;
  ASSERT_EQ(LoadBytes(FakeFile({3, 2, 6, 4, 2, 1, 9, kPlace | kMaskHalf}), result, &options), IMAGE_FINISHED);
  EXPECT_NE(options & IMAGE_OPT_TRANSPARENCY_MASK, 0u);
  EXPECT_EQ(HeaderOf(result.dib).biWidth, 12);
  // Outside the image: black on the left, white (transparent) on the right.
  const Bytes empty = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
  Bytes expected = empty;
  // The mask half is placed at the same left and top; its pixels read 0, 255, 0.
  for (Bytes row :
       {Bytes{0, 0, 1, 2, 3, 0, 255, 255, 0, 255, 0, 255}, Bytes{0, 0, 4, 5, 6, 0, 255, 255, 0, 255, 0, 255}})
    expected.insert(expected.end(), row.begin(), row.end());
  expected.insert(expected.end(), empty.begin(), empty.end());
  EXPECT_EQ(DibIndices(result.dib), expected);
}

TEST_F(ResultBuilder, CleanMaskComesBackInTwentyFourBits) {
  Result result;
  uint32_t options = 0;
  ASSERT_EQ(LoadBytes(FakeFile({4, 2, 0, 0, 0, 0, 0, kCleanMask}), result, &options), IMAGE_FINISHED);
  EXPECT_NE(options & IMAGE_OPT_CLEAN_MASK_24, 0u);
  const BITMAPINFOHEADER header = HeaderOf(result.dib);
  EXPECT_EQ(header.biBitCount, 24);
  EXPECT_EQ(header.biWidth, 4);
  // 4 pixels x 3 bytes is 12, already a multiple of 4, so there is no padding. The mask's grey 3
  // is expected back as white.
  EXPECT_EQ(header.biSizeImage, 2u * 12);
  const Bytes expected = {1, 1, 1, 2, 2, 2, 255, 255, 255, 0, 0, 0,  //
                          3, 3, 3, 4, 4, 4, 255, 255, 255, 0, 0, 0};
  EXPECT_EQ(DibToRgb(result.dib), expected);
}

// A cleaned mask that is then reduced keeps the reduced pixels, not the 24-bit copy.
TEST_F(ResultBuilder, CleanMaskThenReductionDeliversTheReducedImage) {
  Result result;
  // The clean-mask option is not passed in; the data reader adds it, and then the reduction to 8
  // bits runs over the result.
  uint32_t options = IMAGE_OPT_FORCE_8_BITS | IMAGE_OPT_NEAREST_ONLY;
  ASSERT_EQ(LoadBytes(FakeFile({4, 2, 0, 0, 0, 0, 0, kCleanMask}), result, &options), IMAGE_FINISHED);
  EXPECT_EQ(HeaderOf(result.dib).biBitCount, 8);
  const Bytes indices = DibIndices(result.dib);
  // Index 2 of the top row is the mask's white pixel, mapped to the nearest cube colour.
  EXPECT_EQ(indices[2], NearestCubeIndex(255, 255, 255));
}

TEST_F(ResultBuilder, AnimationLoaderFreesItsLoad) {
  const Bytes file = FakeFile({3, 2, 0, 0, 0, 0, 0, 0});
  Result result;
  HGLOBAL blocks = nullptr;
  ASSERT_EQ(ImageLoadGIFAnimation(nullptr, file.data(), uint32_t(file.size()), &result.dib, &result.palette, &blocks,
                                  nullptr),
            IMAGE_FINISHED);
  // No load context may be left alive once the animation loader returns.
  EXPECT_EQ(imagelib::LiveLoadCount(), 0u);
  EXPECT_EQ(DibIndices(result.dib), (Bytes{1, 2, 3, 4, 5, 6}));
}

}  // namespace

}  // namespace result_builder_test
