// The image library's GIF writers on real bitmaps through the bitmap bridge: button states and
// animation frames come back from the written file as the palette indices they were drawn in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "imagelib.h"
#include "platform/win/Bitmap.h"
#include "platform/win/ImageBitmapBridge.h"

namespace platform::gif_export_bridge_test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Entry i is (5i, 3i, i) with each part wrapped to a byte; for example, i=60 gives red 300 mod 256
// = 44. The blue part alone differs for all 256 entries, so every colour maps back to exactly one
// index.
std::vector<RGBQUAD> Colours() {
  std::vector<RGBQUAD> colours(256);
  for (int i = 0; i < 256; ++i)
    colours[static_cast<size_t>(i)] =
        RGBQUAD{static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i), 0};
  return colours;
}

struct Picture {
  Bitmap bitmap;
  Bytes indices;  // top-down
};

// Returns the bitmap together with the palette index behind each pixel, in row-major order.
Picture Paint(int width, int height, int seed, const std::vector<RGBQUAD>& colours) {
  Picture p{Bitmap(width, height), {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The index changes every three columns and by 5 a row, and the seed shifts whole pictures
      // apart; for example, seed 1 at (0,0) gives 31.
      const auto index = static_cast<uint8_t>((x / 3 + y * 5 + seed * 31) % 256);
      const RGBQUAD& c = colours[index];
      // Builds an opaque 0xAARRGGBB pixel from the table entry.
      p.bitmap.SetPixel(x, y, 0xFF000000u | std::uint32_t{c.rgbRed} << 16 | std::uint32_t{c.rgbGreen} << 8 | c.rgbBlue);
      p.indices.push_back(index);
    }
  return p;
}

std::u16string PathIn(const std::string& name) {
  const std::string path = std::string(std::getenv("HOME")) + "/" + name;
  // Each byte is widened to one UTF-16 unit.
  return std::u16string(path.begin(), path.end());
}

// The records of the written file as our reader gives them, with each image's indices.
struct Read {
  std::vector<GifBlockRecord> records;
  std::vector<Bytes> images;
};

// Walks the record list until it reaches a record whose kind is zero. Records of kind 44 have
// their DIB copied into images, and each record's DIB and palette are freed as it is visited.
Read ReadBack(const std::u16string& path) {
  Read out;
  HGLOBAL dib = nullptr, palette = nullptr, list = nullptr;
  uint32_t options = 0;
  EXPECT_EQ(ImageLoadGIFAnimation(path.c_str(), nullptr, 0, &dib, &palette, &list, &options), IMAGE_FINISHED);
  for (auto* r = static_cast<GifBlockRecord*>(ImageGlobalLock(list)); r && r->kind; ++r) {
    out.records.push_back(*r);
    if (r->kind == 44) {
      const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(r->dib));
      const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(data);
      // Rows of the 8-bit DIB are padded to four bytes; for example, a width of 5 gives 8 and a
      // width of 40 stays 40.
      const size_t stride = (static_cast<size_t>(header->biWidth) + 3) / 4 * 4;
      Bytes indices;
      // The DIB stores its bottom row first, so reading from the last row upward yields the
      // top-down order used by Picture::indices.
      for (int32_t y = header->biHeight - 1; y >= 0; --y) {
        const uint8_t* row = data + IMAGELIB_DIB_BITS_OFFSET + stride * static_cast<size_t>(y);
        indices.insert(indices.end(), row, row + header->biWidth);
      }
      out.images.push_back(indices);
      ImageGlobalUnlock(r->dib);
    }
    ImageGlobalFree(r->dib);
    ImageGlobalFree(r->logPalette);
  }
  ImageGlobalUnlock(list);
  ImageGlobalFree(list);
  // Frees the DIB and palette that the loader returned beside the list.
  ImageLoadCleanup(&dib, &palette);
  return out;
}

TEST(GifExportBridge, ButtonStatesOfRealBitmapsRoundTrip) {
  // Gives the library's writers access to the Bitmaps behind the handles that ToImageBitmap makes.
  InstallImageBitmapCallbacks();
  const std::vector<RGBQUAD> colours = Colours();
  Picture normal = Paint(40, 18, 0, colours), pressed = Paint(40, 18, 1, colours), rollover = Paint(40, 18, 2, colours);
  // Table entry 12 is passed as an RGB triple; the reader must report it as transparent index 12.
  const uint8_t transparent[3] = {colours[12].rgbRed, colours[12].rgbGreen, colours[12].rgbBlue};
  const std::u16string path = PathIn("bridge-button.gif");
  ASSERT_EQ(
      CreateGIFButtonFromBitmaps(ToImageBitmap(&normal.bitmap), ToImageBitmap(&pressed.bitmap),
                                 ToImageBitmap(&rollover.bitmap), nullptr, path.c_str(), transparent, colours.data()),
      IMAGE_OK);
  const Read read = ReadBack(path);
  ASSERT_EQ(read.images.size(), 3u);
  EXPECT_EQ(read.images[0], normal.indices);
  EXPECT_EQ(read.images[1], pressed.indices);
  EXPECT_EQ(read.images[2], rollover.indices);
  int controls = 0;
  // Each of the three button states must bring its own kind-249 record marking index 12 as
  // transparent.
  for (const GifBlockRecord& r : read.records)
    if (r.kind == 249) {
      ++controls;
      EXPECT_TRUE(r.transparent);
      EXPECT_EQ(r.transparentIndex, 12);
    }
  EXPECT_EQ(controls, 3);
}

TEST(GifExportBridge, AnimationFramesOfRealBitmapsRoundTrip) {
  InstallImageBitmapCallbacks();
  const std::vector<RGBQUAD> colours = Colours();
  Picture first = Paint(64, 48, 3, colours), second = Paint(16, 8, 4, colours);
  GifBlockRecord frames[2] = {};
  frames[0].width = 64;
  frames[0].height = 48;
  frames[0].delay = 20;
  frames[0].bitmap = ToImageBitmap(&first.bitmap);
  frames[1].width = 16;
  frames[1].height = 8;
  // The second, smaller frame is offset inside the first, and it has its own delay and restore
  // flag.
  frames[1].left = 30;
  frames[1].top = 12;
  frames[1].delay = 40;
  frames[1].restoreToBackground = 1;
  frames[1].bitmap = ToImageBitmap(&second.bitmap);
  const std::u16string path = PathIn("bridge-anim.gif");
  ASSERT_EQ(ImageWriteAnimGifFile(path.c_str(), 2, 0, frames, colours.data()), IMAGE_OK);
  const Read read = ReadBack(path);
  ASSERT_EQ(read.images.size(), 2u);
  EXPECT_EQ(read.images[0], first.indices);
  EXPECT_EQ(read.images[1], second.indices);
  // Records come back in file order: the kind-255 record with loop count 0 is at index 1, and the
  // second frame's kind-249 settings come just before its positioned record at index 5.
  ASSERT_EQ(read.records.size(), 6u);
  EXPECT_EQ(read.records[1].kind, 255);
  EXPECT_EQ(read.records[1].loopCount, 0);
  EXPECT_EQ(read.records[4].delay, 40);
  EXPECT_TRUE(read.records[4].restoreToBackground);
  EXPECT_EQ(read.records[5].left, 30);
  EXPECT_EQ(read.records[5].top, 12);
}

}  // namespace
}  // namespace platform::gif_export_bridge_test
