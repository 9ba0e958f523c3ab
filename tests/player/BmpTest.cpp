/*
 * Checks how CBmp pictures are made, loaded, drawn, stretched, copied and zoomed, and how failed
 * loads behave. The images are GIF, PNG, BMP and metafile data, and masked and alpha pictures each
 * get their own drawing checks. Each test builds its images on the spot, with the BmpTestImages.h
 * helpers or the GIF writer below, or reads fixture files. It then draws onto a Page of one colour
 * and reads the pixels back. Before each test the fixture installs the image library services and
 * turns alpha blending on, and ui_ records the message boxes and beeps that failed loads raise.
 */
#include "player/Bmp.h"

#include <gtest/gtest.h>
#include <imagelib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/system/Utf.h"
#include "player/ImageLibraryServices.h"
#include "player/PageBackground.h"
#include "tests/player/BmpTestImages.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/UiRecorder.h"

namespace bmp_test {

namespace {

using platform::DeviceContext;

// Colours are 0xAARRGGBB, the layout Bitmap pixels use. Channel picks one byte: shift 16 for red,
// 8 for green, 0 for blue.
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;

int Channel(std::uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

std::string TempPath(const std::string& name) { return std::string(std::getenv("HOME")) + "/" + name; }

class BmpTest : public ::testing::Test {
 protected:
  // Alpha blending is a switch for the whole class. It is set here and again in TearDown because
  // one test turns it off, and CBmp keeps the setting from one test to the next.
  void SetUp() override {
    testsupport::EnsureHeadlessApplication();
    InstallImageLibraryServices();
    CBmp::SetAlphaBlendAvailable(true);
  }
  void TearDown() override { CBmp::SetAlphaBlendAvailable(true); }

  // A width x height background of one colour, with its device context.
  struct Page {
    // The bitmap is filled before the context is made on it. bitmap is declared before dc, so it
    // is built first and destroyed after the context.
    Page(int w, int h, std::uint32_t argb) : bitmap(w, h) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap.SetPixel(x, y, argb);
      dc = std::make_unique<DeviceContext>(bitmap);
    }
    platform::Bitmap bitmap;
    std::unique_ptr<DeviceContext> dc;
  };

  testsupport::ScopedUiRecorder ui_;
};

// A 4 x 2 GIF: red, transparent, green, transparent / green, green, transparent, red.
std::string WriteTransparentGif() {
  // Palette entry 0 is red, 1 is green and 2 is magenta, since RGBQUAD lists blue, green, red. The
  // index 2 bytes fall exactly where the comment above puts the transparent pixels.
  BITMAPINFO info{};
  info.bmiHeader.biSize = 40;
  info.bmiHeader.biWidth = 4;
  info.bmiHeader.biHeight = 2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 8;
  info.bmiColors[0] = RGBQUAD{0, 0, 255, 0};
  info.bmiColors[1] = RGBQUAD{0, 255, 0, 0};
  info.bmiColors[2] = RGBQUAD{255, 0, 255, 0};
  const std::uint8_t bits[8] = {1, 1, 2, 0, /* top row: */ 0, 2, 1, 2};  // bottom-up rows
  const void* images[] = {bits};
  const std::string path = TempPath("transparent.gif");
  EXPECT_EQ(ImageWriteGifFile(platform::Utf8ToWide(path).c_str(), 1, images, &info, 2), IMAGE_OK);
  return path;
}

// Create turns a negative width into 0. A fresh bitmap is black, and SetMaskMode returns the new
// picture width: on 101 columns mask mode gives 101 / 2 = 50, and turning it off doubles that to
// 100.
TEST_F(BmpTest, SizesAndModes) {
  CBmp bmp;
  EXPECT_TRUE(bmp.IsEmpty());
  EXPECT_EQ(bmp.GetTransparentColour(), 0xFF00FFu);
  EXPECT_TRUE(bmp.Create(-5, 3));
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_EQ(bmp.Height(), 3);

  ASSERT_TRUE(bmp.Create(101, 4));
  EXPECT_FALSE(bmp.IsTransparent());
  EXPECT_EQ(bmp.GetBitmap()->Pixel(100, 3), 0xFF000000u);  // black
  EXPECT_EQ(bmp.SetMaskMode(true), 50);
  EXPECT_TRUE(bmp.IsTransparent());
  EXPECT_EQ(bmp.SetMaskMode(false), 100);

  Page page(1, 1, kBlue);
  // CreateCompatible fills with white, where Create leaves black.
  ASSERT_TRUE(bmp.CreateCompatible(*page.dc, 2, 2));
  EXPECT_EQ(bmp.GetBitmap()->Pixel(1, 1), 0xFFFFFFFFu);  // white

  bmp.SetTransparentColour(0x123456);
  bmp.SetMaskMode(true);
  // Reset also restores the default transparent colour, magenta 0xFF00FF, and turns mask mode off.
  bmp.Reset();
  EXPECT_TRUE(bmp.IsEmpty());
  EXPECT_EQ(bmp.GetTransparentColour(), 0xFF00FFu);
  EXPECT_FALSE(bmp.IsMaskMode());
  EXPECT_EQ(bmp.Width(), 0);
}

TEST_F(BmpTest, TransparentGifDrawsInMaskModeWithThePageShowingThrough) {
  CBmp bmp;
  // The last LoadImage argument decides whether a failure shows a message box. A transparent GIF
  // loads in mask mode: its bitmap is 8 wide, the 4-wide picture with its mask beside it.
  ASSERT_TRUE(bmp.LoadImage(WriteTransparentGif(), nullptr, 0, true));
  EXPECT_TRUE(bmp.IsMaskMode());
  EXPECT_TRUE(bmp.IsTransparent());
  EXPECT_EQ(bmp.Width(), 4);
  EXPECT_EQ(bmp.GetBitmap()->Width(), 8);
  EXPECT_EQ(bmp.Height(), 2);

  Page page(6, 3, kBlue);
  // Drawn at (1, 1), the picture covers x 1 to 4 and y 1 to 2, and its transparent pixels leave
  // the page blue.
  bmp.Draw(*page.dc, 1, 1);
  const std::uint32_t expected[2][4] = {{kRed, kBlue, kGreen, kBlue}, {kGreen, kGreen, kBlue, kRed}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(page.bitmap.Pixel(1 + x, 1 + y), expected[y][x]) << x << "," << y;
  EXPECT_EQ(page.bitmap.Pixel(5, 1), kBlue);  // the mask half is never drawn
  EXPECT_EQ(page.bitmap.Pixel(0, 0), kBlue);
  EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(BmpTest, TransparentColourCopiesLeaveMagentaOut) {
  CBmp bmp;
  ASSERT_TRUE(bmp.Create(2, 1));
  bmp.GetBitmap()->SetPixel(0, 0, 0xFFFF00FF);
  bmp.GetBitmap()->SetPixel(1, 0, kGreen);
  Page page(2, 1, kBlue);
  // TransparentBlt skips source pixels of the given colour, here the default magenta, so the
  // page's blue stays under the first pixel.
  ASSERT_TRUE(page.dc->TransparentBlt(0, 0, 2, 1, *bmp.GetDC(), 0, 0, 2, 1, bmp.GetTransparentColour()));
  EXPECT_EQ(page.bitmap.Pixel(0, 0), kBlue);
  EXPECT_EQ(page.bitmap.Pixel(1, 0), kGreen);
}

TEST_F(BmpTest, AlphaPngBlendsOverTheBackground) {
  // RgbaPng pixels are 0xRRGGBBAA: opaque red, white at alpha 0x80, and a green that is fully
  // transparent.
  const auto png = bmptest::RgbaPng(3, 1, {0xFF0000FF, 0xFFFFFF80, 0x00FF0000});
  CBmp bmp;
  ASSERT_TRUE(bmp.LoadImage("alpha.png", png.data(), png.size(), true));
  EXPECT_TRUE(bmp.HasAlpha());
  EXPECT_FALSE(bmp.IsMaskMode());
  EXPECT_TRUE(bmp.IsTransparent());
  EXPECT_EQ(bmp.Width(), 3);

  Page page(3, 1, kBlue);
  bmp.Draw(*page.dc, 0, 0);
  EXPECT_EQ(page.bitmap.Pixel(0, 0), kRed);
  // White at 128/255 over blue gives about 255 x 128 / 255 = 128 for red and green, and blue stays
  // 255 because both colours have it. The tolerance of 2 allows for rounding.
  const std::uint32_t half = page.bitmap.Pixel(1, 0);
  EXPECT_NEAR(Channel(half, 16), 128, 2);
  EXPECT_NEAR(Channel(half, 8), 128, 2);
  EXPECT_EQ(Channel(half, 0), 255);
  EXPECT_EQ(page.bitmap.Pixel(2, 0), kBlue);  // fully transparent
}

TEST_F(BmpTest, AlphaPngWithoutAlphaBlendingIsNotAnAlphaPicture) {
  // With alpha blending off, the PNG loads as a plain picture and draws opaque, with alpha byte
  // 0xFF.
  CBmp::SetAlphaBlendAvailable(false);
  const auto png = bmptest::RgbaPng(2, 1, {0xFF0000FF, 0x00FF0000});
  CBmp bmp;
  ASSERT_TRUE(bmp.LoadImage("alpha.png", png.data(), png.size(), true));
  EXPECT_FALSE(bmp.HasAlpha());
  Page page(2, 1, kBlue);
  bmp.Draw(*page.dc, 0, 0);
  EXPECT_EQ(page.bitmap.Pixel(0, 0), kRed);
  EXPECT_EQ(page.bitmap.Pixel(0, 0) >> 24, 0xFFu);
}

// A 2 x 2 picture of four colours.
void FillQuarters(CBmp& bmp) {
  ASSERT_TRUE(bmp.Create(2, 2));
  bmp.GetBitmap()->SetPixel(0, 0, kRed);
  bmp.GetBitmap()->SetPixel(1, 0, kGreen);
  bmp.GetBitmap()->SetPixel(0, 1, 0xFFFFFFFF);
  bmp.GetBitmap()->SetPixel(1, 1, 0xFF000000);
}

TEST_F(BmpTest, StretchingScalesTheSourceRectangle) {
  CBmp bmp;
  FillQuarters(bmp);
  Page page(8, 8, kBlue);
  // Scaling 2 x 2 to 8 x 8 makes each pixel a 4 x 4 block, and the corner pixels keep the source
  // colours exactly.
  bmp.StretchDraw(*page.dc, 0, 0, 8, 8, 0, 0, 2, 2);
  EXPECT_EQ(page.dc->GetStretchMode(), platform::HALFTONE);
  EXPECT_EQ(page.bitmap.Pixel(0, 0), kRed);
  EXPECT_EQ(page.bitmap.Pixel(7, 0), kGreen);
  EXPECT_EQ(page.bitmap.Pixel(0, 7), 0xFFFFFFFFu);
  EXPECT_EQ(page.bitmap.Pixel(7, 7), 0xFF000000u);

  // Part of the source onto part of the page: the green column, 3 wide and 2 high.
  Page part(4, 4, kBlue);
  // The 1 x 1 source rectangle at (1, 0) is the green pixel. It fills x 1 to 3 and y 1 to 2, so
  // (3, 2) is its last pixel and (1, 3) lies just below it.
  bmp.StretchDraw(*part.dc, 1, 1, 3, 2, 1, 0, 1, 1);
  EXPECT_EQ(part.bitmap.Pixel(1, 1), kGreen);
  EXPECT_EQ(part.bitmap.Pixel(3, 2), kGreen);
  EXPECT_EQ(part.bitmap.Pixel(0, 0), kBlue);
  EXPECT_EQ(part.bitmap.Pixel(1, 3), kBlue);
}

// Halftone stretching smooths, so each source pixel is checked at the centre of its 8 x 8 block.
TEST_F(BmpTest, StretchedMaskedPicturesKeepTheirTransparency) {
  CBmp bmp;
  ASSERT_TRUE(bmp.LoadImage(WriteTransparentGif(), nullptr, 0, true));
  const std::uint32_t expected[2][4] = {{kRed, kBlue, kGreen, kBlue}, {kGreen, kGreen, kBlue, kRed}};
  // StretchDraw and StretchDrawToDC must give the same result, and the scale is 32 / 4 = 16 / 2 =
  // 8 each way.
  for (const bool to_dc : {false, true}) {
    SCOPED_TRACE(to_dc ? "through a scratch picture" : "mask stretched");
    Page page(32, 16, kBlue);
    if (to_dc)
      bmp.StretchDrawToDC(*page.dc, 0, 0, 32, 16, 0, 0, 4, 2);
    else
      bmp.StretchDraw(*page.dc, 0, 0, 32, 16, 0, 0, 4, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 4; ++x) {
        // x * 8 + 4 is the centre of block x, and a tolerance of 40 per channel allows for the
        // smoothing.
        const std::uint32_t got = page.bitmap.Pixel(x * 8 + 4, y * 8 + 4);
        for (int shift : {0, 8, 16})
          EXPECT_NEAR(Channel(got, shift), Channel(expected[y][x], shift), 40) << x << "," << y;
      }
    }
  }
}

TEST_F(BmpTest, CopiesAreDeviceDependent) {
  const auto png = bmptest::RgbaPng(1, 1, {0xFFFFFF80});
  CBmp alpha;
  // Copy gives a device-dependent picture: the alpha is lost and the pixel becomes opaque.
  ASSERT_TRUE(alpha.LoadImage("a.png", png.data(), png.size(), false));
  CBmp copy;
  ASSERT_TRUE(copy.Copy(alpha));
  EXPECT_FALSE(copy.HasAlpha());
  EXPECT_EQ(copy.GetBitmap()->Pixel(0, 0) >> 24, 0xFFu);

  CBmp masked;
  ASSERT_TRUE(masked.LoadImage(WriteTransparentGif(), nullptr, 0, false));
  // The copy of a masked picture keeps mask mode and the double-width bitmap, so its transparent
  // pixel at (1, 0) still shows blue.
  ASSERT_TRUE(copy.Copy(masked));
  EXPECT_TRUE(copy.IsMaskMode());
  EXPECT_EQ(copy.Width(), 4);
  EXPECT_EQ(copy.GetBitmap()->Width(), 8);
  Page page(4, 2, kBlue);
  copy.Draw(*page.dc, 0, 0);
  EXPECT_EQ(page.bitmap.Pixel(1, 0), kBlue);
  EXPECT_EQ(page.bitmap.Pixel(0, 0), kRed);
}

// Button strips, page backgrounds and object pictures all zoom through ZoomPicture: a picture
// with alpha and a metafile keep their own size and kind, a plain picture is scaled.
TEST_F(BmpTest, ZoomLeavesAlphaAndMetafilePicturesAlone) {
  const auto png = bmptest::RgbaPng(4, 2, std::vector<std::uint32_t>(8, 0xFF000080));
  CBmp alpha;
  ASSERT_TRUE(alpha.LoadImage("a.png", png.data(), png.size(), false));
  // At 150 percent a plain 4 x 2 picture becomes 6 x 3, while the alpha picture and the metafile
  // keep their sizes.
  ZoomPicture(alpha, 150);
  EXPECT_TRUE(alpha.HasAlpha());
  EXPECT_EQ(alpha.Width(), 4);
  EXPECT_EQ(alpha.Height(), 2);

  // 2880 x 720 units at 1440 per inch is 2 x 0.5 inches, which at 96 pixels an inch is the 192 x
  // 48 checked here and below.
  const auto placeable = bmptest::PlaceableMetafile(0, 0, 2880, 720, 1440);
  CBmp wmf;
  ASSERT_TRUE(wmf.LoadImage({}, placeable.data(), placeable.size(), true));
  ZoomPicture(wmf, 150);
  EXPECT_TRUE(wmf.IsMetafile());
  EXPECT_EQ(wmf.Width(), 192);

  CBmp plain;
  ASSERT_TRUE(plain.Create(4, 2));
  ZoomPicture(plain, 150);
  EXPECT_EQ(plain.Width(), 6);
  EXPECT_EQ(plain.Height(), 3);
}

TEST_F(BmpTest, MetafileKindsByExtension) {
  const struct {
    const char* name;
    const char* kind;
  } cases[] = {
      {"a.WMF", "wmf"}, {"b.Emf", "emf"}, {"c.wmfx", ""}, {"wmf", ""}, {"dir.emf\\x.bmp", ""}, {"x.y.emf", "emf"},
  };
  // Only the last extension counts, in any letter case. A name that is only "wmf", or a metafile
  // extension on a folder before a backslash, gives no kind.
  for (const auto& c : cases) EXPECT_EQ(CBmp::GetMetafileKind(c.name), c.kind) << c.name;
}

TEST_F(BmpTest, MetafileSizesComeFromTheirHeaders) {
  const auto placeable = bmptest::PlaceableMetafile(0, 0, 2880, 720, 1440);
  CBmp wmf;
  ASSERT_TRUE(wmf.LoadImage({}, placeable.data(), placeable.size(), true));
  EXPECT_TRUE(wmf.IsMetafile());
  EXPECT_TRUE(wmf.IsTransparent());
  EXPECT_EQ(wmf.Width(), 192);
  EXPECT_EQ(wmf.Height(), 48);

  const std::string path = TempPath("picture.wmf");
  bmptest::WriteFile(path, placeable);
  CBmp from_file;
  ASSERT_TRUE(from_file.LoadFile(path));
  EXPECT_EQ(from_file.Width(), 192);

  // The bounds are inverted, with left 50 and right 10. The test expects width 1 from them and
  // height 100 - 40 = 60.
  const auto inverted = bmptest::EnhancedMetafile(50, 40, 10, 100);
  CBmp emf;
  ASSERT_TRUE(emf.LoadImage({}, inverted.data(), inverted.size(), true));
  EXPECT_EQ(emf.Width(), 1);
  EXPECT_EQ(emf.Height(), 60);

  CBmp copy;
  ASSERT_TRUE(copy.Copy(emf));
  EXPECT_TRUE(copy.IsMetafile());
  EXPECT_EQ(copy.Height(), 60);
  // SetMaskMode still returns the width, 1, unchanged.
  EXPECT_EQ(copy.SetMaskMode(true), 1);  // no effect on a metafile

  // A placeable header without records after it cannot be converted.
  const bmptest::Bytes header_only(placeable.begin(), placeable.begin() + 22);
  CBmp broken;
  EXPECT_FALSE(broken.LoadImage({}, header_only.data(), header_only.size(), true));
  EXPECT_EQ(broken.Width(), 0);
}

TEST_F(BmpTest, BmpFilesReadAsTheReferenceDecodesThem) {
  for (const char* name : {"bits1", "bits4", "bits8", "bits24", "v5header", "rle8"}) {
    SCOPED_TRACE(name);
    // Each .bmp fixture has an .rgb file beside it holding three bytes per pixel, red, green,
    // blue, in top-down rows. Every loaded pixel must equal that colour made opaque.
    const std::string base = std::string(MARIVEL_TEST_FIXTURES) + "/imagelib/" + name;
    CBmp bmp;
    ASSERT_TRUE(bmp.LoadFile(base + ".bmp"));
    std::ifstream file(base + ".rgb", std::ios::binary);
    const std::vector<std::uint8_t> rgb((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rgb.size(), std::size_t(bmp.Width() * bmp.Height() * 3));
    for (int y = 0; y < bmp.Height(); ++y) {
      for (int x = 0; x < bmp.Width(); ++x) {
        const std::uint8_t* p = &rgb[(std::size_t(y) * bmp.Width() + x) * 3];
        const std::uint32_t want = 0xFF000000u | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        ASSERT_EQ(bmp.GetBitmap()->Pixel(x, y), want) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(BmpTest, FailedLoadsLeaveAnEmptyPictureAndSayWhy) {
  // The failed load empties the 3 x 3 picture. With the flag false no box appears; with true
  // exactly one box appears, naming the file.
  const std::string missing = TempPath("missing.gif");
  CBmp bmp;
  ASSERT_TRUE(bmp.Create(3, 3));
  EXPECT_FALSE(bmp.LoadImage(missing, nullptr, 0, false));
  EXPECT_TRUE(bmp.IsEmpty());
  EXPECT_TRUE(ui_.message_boxes.empty());

  EXPECT_FALSE(bmp.LoadImage(missing, nullptr, 0, true));
  ASSERT_EQ(ui_.MessageIds(), std::vector<std::uint32_t>{32014});
  EXPECT_EQ(ui_.message_boxes[0].text, u"Unable to load image file " + platform::Utf8ToWide(missing));

  const std::string missing_bmp = TempPath("missing.bmp");
  // LoadFile and LoadBitmapResource show their own messages, while LoadImageResource with false
  // shows none.
  EXPECT_FALSE(bmp.LoadFile(missing_bmp));
  EXPECT_EQ(ui_.message_boxes.back().text, platform::Utf8ToWide(missing_bmp) + u" could not be found!");

  EXPECT_FALSE(bmp.LoadBitmapResource(7777));
  EXPECT_EQ(ui_.message_boxes.back().text, u"Resource 7777 could not be found!");
  const auto shown = ui_.message_boxes.size();
  EXPECT_FALSE(bmp.LoadImageResource(7777, false));
  EXPECT_EQ(ui_.message_boxes.size(), shown);

  // A BMP whose bits are cut short fails without drawing garbage.
  std::ifstream file(std::string(MARIVEL_TEST_FIXTURES) + "/imagelib/bits24.bmp", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Cutting off the last 10 bytes leaves the pixel data short.
  bytes.resize(bytes.size() - 10);
  const std::string cut = TempPath("cut.bmp");
  bmptest::WriteFile(cut, bytes);
  EXPECT_FALSE(bmp.LoadFile(cut));
  EXPECT_TRUE(bmp.IsEmpty());

  // Drawing an empty picture does nothing.
  Page page(2, 2, kBlue);
  // Drawing the emptied picture leaves the page unchanged and makes no beep.
  bmp.Draw(*page.dc, 0, 0);
  EXPECT_EQ(page.bitmap.Pixel(1, 1), kBlue);
  EXPECT_TRUE(ui_.beeps.empty());
}

TEST_F(BmpTest, LoadsTurnOffWhatTheNewPictureDoesNotHave) {
  CBmp bmp;
  // Loading a plain BMP after a masked GIF must turn mask mode off. 13 is the fixture's full
  // width, not half of it.
  ASSERT_TRUE(bmp.LoadImage(WriteTransparentGif(), nullptr, 0, false));
  ASSERT_TRUE(bmp.IsMaskMode());
  ASSERT_TRUE(bmp.LoadFile(std::string(MARIVEL_TEST_FIXTURES) + "/imagelib/bits24.bmp"));
  EXPECT_FALSE(bmp.IsMaskMode());
  EXPECT_EQ(bmp.Width(), 13);
}

}  // namespace

}  // namespace bmp_test
