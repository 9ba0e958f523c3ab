// The GIF LZW encoder and ImageWriteGifFile: what they write must decode to the same indices
// with our decoder and reader and with giflib, including images that fill the code table or the
// string budget; bad requests are refused and leave no file behind.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "GifTestSupport.h"
#include "ImageLeakCheck.h"
#include "imagelib/GifLzwDecoder.h"
#include "imagelib/GifLzwEncoder.h"

namespace gif_writer_test {

namespace {

using imagetest::Bytes;

// ---- Encoder ------------------------------------------------------------------------------

enum class Kind { Random, Runs, Flat, Repeats };

// Makes n indices, each below 2^minCodeSize, in one of four patterns; a given seed always yields
// the same pixels.
Bytes MakePixels(Kind kind, size_t n, int minCodeSize, uint32_t seed) {
  std::mt19937 rng(seed);
  const uint32_t roots = 1u << minCodeSize;
  Bytes b;
  b.reserve(n);
  switch (kind) {
    case Kind::Random:
      while (b.size() < n) b.push_back(static_cast<uint8_t>(rng() % roots));
      break;
    case Kind::Runs:
      // Run k has length 1 + (k·37) mod 300, so runs 0 and 1 are 1 and 38 pixels long. Every
      // length stays within 1 to 300.
      for (int k = 0; b.size() < n; ++k) b.insert(b.end(), 1 + (k * 37) % 300, static_cast<uint8_t>(rng() % roots));
      break;
    // Every pixel is the highest index, which gives the longest possible strings.
    case Kind::Flat: b.assign(n, static_cast<uint8_t>(roots - 1)); break;
    case Kind::Repeats: {
      // A random motif repeated with the odd change: many long, distinct strings, so the string
      // budget rather than the code count clears the table.
      Bytes motif(997);
      for (auto& v : motif) v = static_cast<uint8_t>(rng() % roots);
      while (b.size() < n) {
        // One random position of the motif changes before each copy, so the copies are close to
        // each other but not the same.
        motif[rng() % motif.size()] = static_cast<uint8_t>(rng() % roots);
        b.insert(b.end(), motif.begin(), motif.end());
      }
      break;
    }
  }
  // The last run or motif usually overshoots n, and this trims it back to exactly n.
  b.resize(n);
  return b;
}

// The sink appends each chunk the encoder offers and always reports success, so `out` holds the
// complete sub-block stream, terminator included.
Bytes Encode(const Bytes& pixels, int minCodeSize) {
  Bytes out;
  imagelib::GifLzwEncoder encoder;
  EXPECT_TRUE(encoder.Start(minCodeSize, [&out](const uint8_t* data, size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  }));
  for (uint8_t p : pixels) encoder.Put(p);
  EXPECT_TRUE(encoder.Finish());
  return out;
}

// Joins the sub-blocks, checking that each is at most 255 bytes and that they end at the
// terminator with nothing after it.
bool Unblock(const Bytes& blocks, Bytes& data) {
  // Succeeds only when a zero-length block is the very last byte. It fails if a block runs past
  // the end or if the data ends without a terminator.
  size_t at = 0;
  while (at < blocks.size()) {
    const size_t length = blocks[at++];
    if (length == 0) return at == blocks.size();
    if (at + length > blocks.size()) return false;
    data.insert(data.end(), blocks.begin() + long(at), blocks.begin() + long(at + length));
    at += length;
  }
  return false;
}

// Reads the codes as a decoder sizes them and counts the clear codes after the first.
int CountClears(const Bytes& data, int minCodeSize) {
  // `clears` starts at -1 because the stream's leading clear is not counted. `running` tracks the
  // decoder's next free code and widens the width once it passes 2^width. With minCodeSize 2, for
  // example, three 3-bit codes follow the clear and then codes turn 4 bits wide.
  const int clear = 1 << minCodeSize;
  int width = minCodeSize + 1, running = clear + 2, clears = -1;
  size_t bit = 0;
  while (bit + size_t(width) <= data.size() * 8) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    if (code == clear) {
      ++clears;
      width = minCodeSize + 1;
      running = clear + 2;
    } else if (code == clear + 1) {
      // The end code stops the count, so trailing padding bits are never read as codes.
      break;
    } else if (running < 4097 && ++running > (1 << width) && width < 12) {
      ++width;
    }
  }
  return clears;
}

Bytes DecodeOurs(const Bytes& data, int minCodeSize, size_t expected) {
  auto decoder = std::make_unique<imagelib::GifLzwDecoder>();
  EXPECT_TRUE(decoder->Start(minCodeSize, data.data(), data.size()));
  // Sixteen spare bytes let a stream that yields too many pixels show up as a longer result
  // instead of being cut off at `expected`.
  Bytes out(expected + 16);
  out.resize(decoder->Decode(out.data(), out.size()));
  // The decoder must stop at an end code rather than at the end of the data.
  EXPECT_EQ(decoder->Stopped(), imagelib::GifLzwDecoder::Stop::EndCode);
  return out;
}

struct MemoryInput {
  const Bytes* data;
  size_t position;
};

// The giflib input callback copies up to `count` bytes from the current position. It returns fewer
// near the end and 0 once the data is used up.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), input->data->size() - input->position);
  std::memcpy(out, input->data->data() + input->position, n);
  input->position += n;
  return static_cast<int>(n);
}

// The first image's indices as giflib decodes them, or nothing when it fails.
Bytes DecodeGiflib(const Bytes& file) {
  MemoryInput input{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, ReadFromMemory, &error);
  // When giflib cannot open or slurp the file, the result is empty; any non-empty test pixels then
  // differ from it.
  if (!gif) return {};
  Bytes out;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& image = gif->SavedImages[0];
    // Copies Width × Height indices of the first image only.
    out.assign(image.RasterBits, image.RasterBits + size_t(image.ImageDesc.Width) * size_t(image.ImageDesc.Height));
  }
  DGifCloseFile(gif, &error);
  return out;
}

// A one-image GIF around encoded data.
Bytes WrapInGif(const Bytes& blocks, int minCodeSize, int width, int height) {
  using imagetest::Put16;
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  Put16(gif, uint32_t(width));
  Put16(gif, uint32_t(height));
  // The packed byte sets the global-table flag, puts minCodeSize - 1 in both the colour resolution
  // and the table size fields, and so declares 2^minCodeSize entries. For minCodeSize 8 it is
  // 0xF7.
  gif.insert(gif.end(), {uint8_t(0x80 | (minCodeSize - 1) << 4 | (minCodeSize - 1)), 0, 0});
  for (int i = 0; i < (1 << minCodeSize); ++i) gif.insert(gif.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
  gif.push_back(0x2C);
  Put16(gif, 0);
  Put16(gif, 0);
  Put16(gif, uint32_t(width));
  Put16(gif, uint32_t(height));
  // A packed byte of 0 means no local table and no interlace.
  gif.push_back(0);
  gif.push_back(uint8_t(minCodeSize));
  gif.insert(gif.end(), blocks.begin(), blocks.end());
  gif.push_back(0x3B);
  return gif;
}

// When `fillsTable` is set, the encoded data must contain at least one clear code after the first.
struct EncodeCase {
  const char* name;
  Kind kind;
  int minCodeSize;
  int width, height;
  bool fillsTable;
};

const EncodeCase kEncodeCases[] = {
    {"Random2", Kind::Random, 2, 200, 300, true},    {"Random3", Kind::Random, 3, 200, 200, true},
    {"Random4", Kind::Random, 4, 200, 200, true},    {"Random5", Kind::Random, 5, 200, 200, true},
    {"Random6", Kind::Random, 6, 200, 200, true},    {"Random7", Kind::Random, 7, 200, 200, true},
    {"Random8", Kind::Random, 8, 200, 200, true},    {"Runs2", Kind::Runs, 2, 640, 480, true},
    {"Runs5", Kind::Runs, 5, 640, 480, true},        {"Runs8", Kind::Runs, 8, 640, 480, true},
    {"Flat2", Kind::Flat, 2, 600, 500, true},        {"Flat8", Kind::Flat, 8, 600, 500, true},
    {"Repeats2", Kind::Repeats, 2, 1000, 300, true}, {"Repeats4", Kind::Repeats, 4, 1000, 300, true},
    {"Repeats8", Kind::Repeats, 8, 1000, 300, true}, {"Tiny", Kind::Random, 8, 1, 1, false},
    {"Small1Bit", Kind::Random, 2, 7, 3, false},
};

// Makes gtest print a case by its name rather than as raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class GifLzwEncoderTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(GifLzwEncoderTest, DecodesToTheSameIndicesWithOurDecoderAndGiflib) {
  const EncodeCase& c = GetParam();
  // Three seeds per case vary the random pixels while keeping every run reproducible.
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    const Bytes pixels = MakePixels(c.kind, size_t(c.width) * size_t(c.height), c.minCodeSize, seed);
    const Bytes blocks = Encode(pixels, c.minCodeSize);
    Bytes data;
    ASSERT_TRUE(Unblock(blocks, data));
    if (c.fillsTable) {
      EXPECT_GT(CountClears(data, c.minCodeSize), 0);
    }
    EXPECT_EQ(DecodeOurs(data, c.minCodeSize, pixels.size()), pixels);
    // giflib reads whole files only, so the sub-blocks are wrapped in a minimal one-image GIF with
    // a grey table.
    EXPECT_EQ(DecodeGiflib(WrapInGif(blocks, c.minCodeSize, c.width, c.height)), pixels);
  }
}

// The generator names each instance after its case, for example Cases/GifLzwEncoderTest.Random2.
INSTANTIATE_TEST_SUITE_P(Cases, GifLzwEncoderTest, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifLzwEncoderCodes, FirstCodesAndStringLimit) {
  // Two pixels of code size 2: clear, 1, 1, end at 3 bits.
  Bytes data;
  ASSERT_TRUE(Unblock(Encode({1, 1}, 2), data));
  // In a two-pixel image no string repeats, so the stream is clear 4, index 1, index 1 and end 5,
  // all 3 bits wide.
  EXPECT_EQ(data, giftest::PackCodes({{4, 3}, {1, 3}, {1, 3}, {5, 3}}));
  // Every pair new, so every pixel is a code; the decoder's entry from the last code reaches 16
  // and widens the end code to 5 bits.
  data.clear();
  ASSERT_TRUE(Unblock(Encode({0, 1, 2, 3, 0, 2, 1, 3, 1, 0, 3}, 2), data));
  EXPECT_EQ(
      data,
      giftest::PackCodes(
          {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {0, 4}, {2, 4}, {1, 4}, {3, 4}, {1, 4}, {0, 4}, {3, 4}, {5, 5}}));

  // A flat run: strings grow one pixel per code up to 60 pixels and then stay at 60.
  const Bytes flat(60 * 61 / 2 + 5 * 60, 0);
  Bytes runData;
  ASSERT_TRUE(Unblock(Encode(flat, 8), runData));
  // 60 codes for the growing strings, 5 more of 60 pixels, and clear and end, all of 9 bits.
  EXPECT_EQ(runData.size(), ((60 + 5 + 2) * 9 + 7) / 8);
  EXPECT_EQ(DecodeOurs(runData, 8, flat.size()), flat);
}

// Long runs of 24 colours, one run extended, then 60-pixel runs in new colour pairs: each of
// those stores a 61-pixel string, and the string budget runs out just as code 2047 is assigned.
// The clear that follows must come at the 12-bit width the decoder has moved to.
TEST(GifLzwEncoderCodes, BudgetClearRightAfterTheCodesWiden) {
  constexpr int kColours = 24;
  Bytes pixels;
  // 1830 pixels of each colour form one string each of lengths 1 to 60.
  for (int c = 0; c < kColours; ++c) pixels.insert(pixels.end(), 1830, uint8_t(c));  // strings of 1 to 60
  // Adds 122 · 60 = 7320 more pixels to the last colour's run.
  pixels.insert(pixels.end(), 122 * 60, uint8_t(kColours - 1));
  std::vector<std::vector<bool>> seen(kColours, std::vector<bool>(kColours, false));
  // A greedy walk from colour to colour that uses each ordered pair at most once and appends 60
  // pixels of each new colour. It ends when the current colour has no unused pair left.
  for (int current = kColours - 1;;) {
    int next = 0;
    while (next < kColours && (next == current || seen[size_t(current)][size_t(next)])) ++next;
    if (next == kColours) break;
    seen[size_t(current)][size_t(next)] = true;
    pixels.insert(pixels.end(), 60, uint8_t(next));
    current = next;
  }
  // Pads the image with its last pixel to a multiple of 100, so it can be wrapped as 100 rows of
  // `size / 100` pixels.
  pixels.resize((pixels.size() + 99) / 100 * 100, pixels.back());
  const Bytes blocks = Encode(pixels, 8);
  Bytes data;
  ASSERT_TRUE(Unblock(blocks, data));
  EXPECT_GT(CountClears(data, 8), 0);
  EXPECT_EQ(DecodeOurs(data, 8, pixels.size()), pixels);
  EXPECT_EQ(DecodeGiflib(WrapInGif(blocks, 8, int(pixels.size() / 100), 100)), pixels);
}

TEST(GifLzwEncoderCodes, RefusesCodeSizesOutsideTwoToEight) {
  imagelib::GifLzwEncoder encoder;
  const auto sink = [](const uint8_t*, size_t) { return true; };
  // Code sizes 1 and 9 fall outside 2 to 8 and are refused.
  EXPECT_FALSE(encoder.Start(1, sink));
  EXPECT_FALSE(encoder.Start(9, sink));
  EXPECT_FALSE(encoder.Finish()) << "nothing was started";
}

TEST(GifLzwEncoderCodes, AFailingSinkFailsFinish) {
  imagelib::GifLzwEncoder encoder;
  int calls = 0;
  // The sink accepts its first chunk and refuses every later one.
  ASSERT_TRUE(encoder.Start(8, [&calls](const uint8_t*, size_t) { return ++calls > 1 ? false : true; }));
  const Bytes pixels = MakePixels(Kind::Random, 5000, 8, 7);
  for (uint8_t p : pixels) encoder.Put(p);
  EXPECT_FALSE(encoder.Finish());
  // Only two calls are allowed: the first, which succeeds, and the one refused.
  EXPECT_EQ(calls, 2) << "nothing is offered after the first refusal";
}

// ---- ImageWriteGifFile ----------------------------------------------------------------------

struct Picture {
  BITMAPINFO info{};
  std::vector<Bytes> images;   // bottom-up DIB bits
  std::vector<Bytes> indices;  // top-down, one per pixel
};

// Builds `imageCount` images of the same size and palette. Each is kept twice: as bottom-up DIB
// rows padded to 4 bytes, and as the top-down indices a reader should return.
Picture MakePicture(int bitsPerPixel, int width, int height, int imageCount, uint32_t seed) {
  Picture p;
  BITMAPINFOHEADER& h = p.info.bmiHeader;
  h.biSize = 40;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = uint16_t(bitsPerPixel);
  for (int i = 0; i < 256; ++i) p.info.bmiColors[i] = RGBQUAD{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3 + 1), 0};
  const size_t stride = ((size_t(width) * bitsPerPixel + 31) / 32) * 4;
  std::mt19937 rng(seed);
  for (int n = 0; n < imageCount; ++n) {
    // The padding bytes are set to 0xA5 so that a reader which picked them up would produce wrong
    // indices.
    Bytes bits(stride * size_t(height), 0xA5);  // the padding is never read
    Bytes idx;
    for (int y = 0; y < height; ++y) {
      // Top-down row y is stored at bottom-up position height - 1 - y.
      uint8_t* row = &bits[stride * size_t(height - 1 - y)];
      for (int x = 0; x < width; ++x) {
        // Areas of one colour with noise, so strings of all lengths occur.
        const uint32_t v = ((x / 9 + y / 5 + n) % 3 == 0 ? rng() : uint32_t(x / 17 + y / 11)) % (1u << bitsPerPixel);
        idx.push_back(uint8_t(v));
        if (bitsPerPixel == 8) row[x] = uint8_t(v);
        if (bitsPerPixel == 4)
          row[x / 2] = uint8_t(x % 2 == 0 ? (row[x / 2] & 0x0F) | v << 4 : (row[x / 2] & 0xF0) | v);
        // At 1 bit, pixel x sets bit 7 - x % 8 of byte x / 8; x = 9, for example, is bit 6 of byte
        // 1.
        if (bitsPerPixel == 1) row[x / 8] = uint8_t((row[x / 8] & ~(0x80 >> x % 8)) | v << (7 - x % 8));
      }
    }
    p.images.push_back(std::move(bits));
    p.indices.push_back(std::move(idx));
  }
  return p;
}

class GifWriterTest : public ImageLeakCheck {
 protected:
  // Test files are written directly under the folder named by HOME.
  static std::string TempPath(const std::string& name) { return std::string(std::getenv("HOME")) + "/" + name; }
  static int32_t Write(const std::string& path, const Picture& p, int32_t transparent) {
    std::vector<const void*> bits;
    for (const Bytes& b : p.images) bits.push_back(b.data());
    return ImageWriteGifFile(imagetest::ToU16(path).c_str(), int32_t(bits.size()), bits.data(), &p.info, transparent);
  }
};

struct WriteCase {
  int bitsPerPixel, width, height, images, transparent;
};

TEST_F(GifWriterTest, ReadsBackTheSamePixelsWithOurReaderAndGiflib) {
  const WriteCase cases[] = {
      {1, 37, 23, 1, -1}, {1, 64, 64, 2, 1},    {4, 33, 41, 1, 15},    {4, 1, 1, 1, -1},
      {8, 101, 77, 1, 0}, {8, 700, 450, 3, -1}, {8, 65535, 1, 1, 200}, {4, 1, 2000, 1, -1},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " bits " << c.width << "x" << c.height);
    const Picture p = MakePicture(c.bitsPerPixel, c.width, c.height, c.images, 11);
    const std::string path = TempPath("written.gif");
    ASSERT_EQ(Write(path, p, c.transparent), IMAGE_OK);

    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->SWidth, c.width);
    EXPECT_EQ(gif->SHeight, c.height);
    ASSERT_NE(gif->SColorMap, nullptr);
    // The global table must have exactly 2^bits entries; an 8-bit picture, for example, gets 256.
    EXPECT_EQ(gif->SColorMap->ColorCount, 1 << c.bitsPerPixel);
    EXPECT_EQ(gif->SColorMap->Colors[1].Red, p.info.bmiColors[1].rgbRed);
    EXPECT_EQ(gif->SColorMap->Colors[1].Blue, p.info.bmiColors[1].rgbBlue);
    ASSERT_EQ(gif->ImageCount, c.images);
    for (int n = 0; n < c.images; ++n) {
      const SavedImage& image = gif->SavedImages[n];
      EXPECT_EQ(Bytes(image.RasterBits, image.RasterBits + p.indices[n].size()), p.indices[n]);
      GraphicsControlBlock gcb{};
      DGifSavedExtensionToGCB(gif, n, &gcb);
      // A transparent value of -1 asks for no transparent colour, and giflib reports that case as
      // -1 too.
      EXPECT_EQ(gcb.TransparentColor, c.transparent);
    }
    DGifCloseFile(gif, &error);

    imagetest::Result result;
    // Only the first image is compared here. It is loaded through the library's own reader and
    // compared as RGB.
    ASSERT_EQ(ImageLoadFile(imagetest::ToU16(path).c_str(), nullptr, 0, &result.dib, &result.palette, nullptr),
              IMAGE_FINISHED);
    Bytes expected;
    for (uint8_t v : p.indices[0]) {
      const RGBQUAD& q = p.info.bmiColors[v];
      expected.insert(expected.end(), {q.rgbRed, q.rgbGreen, q.rgbBlue});
    }
    EXPECT_EQ(imagetest::DibToRgb(result.dib), expected);
  }
}

TEST_F(GifWriterTest, RefusesWhatAGifCannotHoldAndWritesNothing) {
  struct Refusal {
    const char* what;
    int bitsPerPixel, width, height, transparent;
  };
  // Widths and heights must fit GIF's 16-bit fields, heights must be positive (bottom-up), and the
  // transparent index must lie within 0 to 2^bits - 1.
  const Refusal refusals[] = {
      {"24 bits", 24, 8, 8, -1},        {"16 bits", 16, 8, 8, -1},          {"too wide", 8, 65536, 1, -1},
      {"too high", 1, 1, 65536, -1},    {"zero width", 8, 0, 4, -1},        {"top-down", 8, 4, -4, -1},
      {"index past 1 bit", 1, 8, 8, 2}, {"index past 4 bits", 4, 8, 8, 16}, {"index past 8 bits", 8, 8, 8, 256},
      {"negative index", 8, 8, 8, -2},
  };
  const std::string path = TempPath("refused.gif");
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    // The picture is built valid and then only the header is changed, so each refusal comes from
    // that one field.
    Picture p = MakePicture(8, 2, 2, 1, 1);
    p.info.bmiHeader.biBitCount = uint16_t(r.bitsPerPixel);
    p.info.bmiHeader.biWidth = r.width;
    p.info.bmiHeader.biHeight = r.height;
    EXPECT_EQ(Write(path, p, r.transparent), IMAGE_UNSUPPORTED);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  const Picture p = MakePicture(8, 2, 2, 1, 1);
  // A null image pointer and then a negative count must both be refused before any file is
  // created.
  const void* none[] = {nullptr};
  EXPECT_EQ(ImageWriteGifFile(imagetest::ToU16(path).c_str(), 1, none, &p.info, -1), IMAGE_UNSUPPORTED);
  EXPECT_EQ(ImageWriteGifFile(imagetest::ToU16(path).c_str(), -1, none, &p.info, -1), IMAGE_UNSUPPORTED);
  EXPECT_FALSE(std::filesystem::exists(path));
  // A folder that does not exist gives a different answer, IMAGE_CANNOT_OPEN.
  EXPECT_EQ(Write(TempPath("no/such/folder.gif"), p, -1), IMAGE_CANNOT_OPEN);
}

TEST_F(GifWriterTest, AShortWriteAnswersEightAndRemovesThePartialFile) {
  const Picture p = MakePicture(8, 500, 500, 1, 3);
  const std::string path = TempPath("short.gif");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // With SIGXFSZ ignored, writing past the size limit makes the write fail instead of killing the
  // test process.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // A 20000-byte limit that the file for this 500 × 500 picture is expected to exceed, so the
  // write fails partway.
  small.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int32_t answer = Write(path, p, -1);
  // The limit and the signal handler are restored before any expectation runs, so a failure here
  // cannot affect later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(answer, IMAGE_WRITE_ERROR);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

}  // namespace gif_writer_test
