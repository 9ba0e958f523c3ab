// ImageConvertWebImage: images of more than 256 colours become JPEG files, the others GIF files,
// named by the caller's base name with the extension added inside the caller's bounded buffer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "GifExportSupport.h"
#include "ImageLeakCheck.h"

namespace web_image_test {

namespace {

using namespace gifexport;
using imagetest::Bytes;
namespace fs = std::filesystem;

class WebImageTest : public ImageLeakCheck {
 protected:
  void SetUp() override {
    ImageLeakCheck::SetUp();
    folder_ = TempPath("web");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  std::string Save(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
  }
  // Converts `source` with base name folder/out in a buffer of `chars` units.
  int32_t Convert(const std::string& source, std::u16string& name, size_t chars, int32_t write) {
    std::vector<char16_t> buffer(chars + 8, u'#');
    const std::u16string base = U16(folder_ + "/out");
    std::copy(base.begin(), base.end(), buffer.begin());
    buffer[base.size()] = 0;
    const int32_t answer = ImageConvertWebImage(U16(source).c_str(), buffer.data(), chars, write, 90);
    name = buffer.data();
    if (chars > base.size()) {
      EXPECT_EQ(buffer[chars], u'#') << "nothing written past the buffer";
    }
    return answer;
  }
  std::string folder_;
};

Bytes Bmp(int bits, int width, int height) {
  imagetest::BmpSpec spec;
  spec.width = width;
  spec.height = height;
  spec.bits = uint16_t(bits);
  if (bits <= 8) spec.colours = imagetest::Ramp(1 << bits);
  const size_t stride = (size_t(width) * size_t(bits) + 31) / 32 * 4;
  // Noise for the palette depths; a smooth gradient where JPEG is to keep the colours close.
  for (size_t i = 0; i < stride * size_t(height); ++i)
    spec.data.push_back(bits <= 8 ? uint8_t(i * 13 + i / stride * 7) : uint8_t(i % stride + i / stride * 2));
  return imagetest::MakeBmp(spec);
}

Bytes LoadRgb(const std::string& path, int& bits) {
  imagetest::Result result;
  EXPECT_EQ(ImageLoadFile(U16(path).c_str(), nullptr, 0, &result.dib, &result.palette, nullptr), IMAGE_FINISHED);
  bits = imagetest::HeaderOf(result.dib).biBitCount;
  return imagetest::DibToRgb(result.dib);
}

int MaxDifference(const Bytes& a, const Bytes& b) {
  int most = a.size() == b.size() ? 0 : 1000;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

TEST_F(WebImageTest, DeepImagesBecomeJpegAndPaletteImagesGif) {
  struct Case {
    const char* what;
    int bits;
    const char* extension;
    int tolerance;  // JPEG is lossy; the GIF must be exact
  };
  const Case cases[] = {
      {"4-bit", 4, ".gif", 0}, {"8-bit", 8, ".gif", 0}, {"1-bit", 1, ".gif", 0}, {"24-bit", 24, ".jpg", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string source = Save("source.bmp", Bmp(c.bits, 37, 21));
    int sourceBits = 0;
    const Bytes expected = LoadRgb(source, sourceBits);
    std::u16string name;
    ASSERT_EQ(Convert(source, name, 200, 1), 1);
    EXPECT_EQ(name, U16(folder_ + "/out" + c.extension));
    int bits = 0;
    const Bytes got = LoadRgb(folder_ + "/out" + c.extension, bits);
    EXPECT_LE(MaxDifference(got, expected), c.tolerance);
    if (c.tolerance == 0) {
      Giflib gif(folder_ + "/out" + c.extension);
      EXPECT_EQ(gif.Count(), 1);
    }
    fs::remove(folder_ + "/out" + c.extension);
  }
}

TEST_F(WebImageTest, AJpegOnAPaletteDisplayBecomesGif) {
  const std::string jpeg = folder_ + "/photo.jpg";
  const Bytes bmp = Bmp(24, 40, 30);
  imagetest::Result loaded;
  ASSERT_EQ(imagetest::LoadBytes(bmp, loaded), IMAGE_FINISHED);
  const auto* dib = static_cast<const uint8_t*>(ImageGlobalLock(loaded.dib));
  ASSERT_EQ(ImageWriteJpegFile(U16(jpeg).c_str(), 90, dib + IMAGELIB_DIB_BITS_OFFSET,
                               reinterpret_cast<const BITMAPINFOHEADER*>(dib), 0),
            IMAGE_OK);
  ImageGlobalUnlock(loaded.dib);
  ImageSetDisplayDepth(8);
  std::u16string name;
  EXPECT_EQ(Convert(jpeg, name, 200, 1), 1);
  EXPECT_EQ(name, U16(folder_ + "/out.gif"));
  EXPECT_EQ(Giflib(folder_ + "/out.gif").Count(), 1);
}

TEST_F(WebImageTest, NamesThatDoNotFitAndReadOnlyCallsWriteNothing) {
  const std::string source = Save("source.bmp", Bmp(4, 8, 8));
  const std::u16string base = U16(folder_ + "/out");
  std::u16string name;
  // Exactly room for ".gif" and the terminator.
  EXPECT_EQ(Convert(source, name, base.size() + 5, 0), 0);
  EXPECT_EQ(name, base + u".gif");
  EXPECT_FALSE(fs::exists(folder_ + "/out.gif")) << "the write flag was not given";
  // One unit short: the name is left as it was.
  EXPECT_EQ(Convert(source, name, base.size() + 4, 1), 0);
  EXPECT_EQ(name, base);
  EXPECT_FALSE(fs::exists(folder_ + "/out.gif"));
  // No terminator inside the buffer: the name is not read past it.
  EXPECT_EQ(Convert(source, name, base.size(), 1), 0);
  EXPECT_FALSE(fs::exists(folder_ + "/out.gif"));
  // Not an image.
  EXPECT_EQ(Convert(Save("text.bmp", Bytes{'h', 'e', 'l', 'l', 'o'}), name, 200, 1), 0);
  EXPECT_EQ(name, base);
  EXPECT_EQ(Convert(folder_ + "/missing.bmp", name, 200, 1), 0);
  EXPECT_FALSE(fs::exists(folder_ + "/out.gif"));
  EXPECT_FALSE(fs::exists(folder_ + "/out.jpg"));
}

}  // namespace

}  // namespace web_image_test
