// The written GIF files as other tools see them: gifsicle's description of the blocks (loop
// extension, graphic control blocks, frames) and ImageMagick's decoding of the pixels. Each test
// is skipped when its tool is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "GifExportSupport.h"

namespace gif_tools_test {

namespace {

using namespace gifexport;

// Runs the shell's `command -v` on the name and treats exit status 0 as "found on the PATH"; its
// output goes to /dev/null, so only the status counts.
bool HaveTool(const std::string& name) { return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0; }

// The standard output of a command (the paths are our own, without quotes or spaces).
std::string Output(const std::string& command) {
  std::string out;
  // If `popen` fails the answer is an empty string; otherwise the loop reads until `fread` returns
  // 0. Standard error is captured only because callers append `2>&1` themselves.
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

// The lines of gifsicle --info for each image ("+ image #n" up to the next), in order.
std::vector<std::string> ImageSections(const std::string& info) {
  std::vector<std::string> sections;
  // Text before the first "+ image #" is dropped, so the screen and loop lines never fall into a
  // section.
  size_t at = info.find("+ image #");
  while (at != std::string::npos) {
    // The search starts at `at + 1` so it finds the next marker rather than the current one. The
    // last section runs to the end of the text.
    const size_t next = info.find("+ image #", at + 1);
    sections.push_back(info.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next;
  }
  return sections;
}

using GifToolsTest = StandInBitmapTest;

// Entry i must produce the gifsicle text in `kFrameInfo[i]`. GIF delays count hundredths of a
// second, so the delays 50, 3 and 125 show as 0.50s, 0.03s and 1.25s.
const FrameSpec kFrames[] = {
    {60, 40, 0, 0, 50, false, 0, false, false, true},
    {20, 10, 5, 7, 3, true, 9, true, false, false},
    {60, 40, 0, 0, 125, true, 200, false, true, false},
};
// What gifsicle says of each frame (it does not show the user input flag).
const char* const kFrameInfo[] = {
    "image #0 60x40\n    disposal asis delay 0.50s",
    "image #1 20x10 at 5,7 transparent 9\n    disposal background delay 0.03s",
    "image #2 60x40 transparent 200\n    delay 1.25s",
};

// The same three frames are written once per loop count, and each file is checked through
// gifsicle's textual description.
TEST_F(GifToolsTest, GifsicleSeesTheLoopAndEachFramesControlBlock) {
  if (!HaveTool("gifsicle")) GTEST_SKIP() << "gifsicle is not installed";
  std::vector<Drawn> drawn;
  std::vector<GifBlockRecord> frames;
  for (int i = 0; i < 3; ++i) drawn.push_back(Draw(kFrames[i].width, kFrames[i].height, colours_, i));
  for (int i = 0; i < 3; ++i) frames.push_back(RecordOf(kFrames[i], drawn[size_t(i)].bitmap));
  struct Loop {
    int32_t count;
    const char* expected;  // empty: no loop line at all
  };
  // A count of 0 must give an endless loop and 3 a loop count of 3. A count of -1 must leave out
  // the loop extension, so the word "loop" never appears.
  for (const Loop& loop : {Loop{0, "loop forever"}, Loop{3, "loop count 3"}, Loop{-1, ""}}) {
    SCOPED_TRACE(loop.count);
    const std::string path = TempPath("tools-anim.gif");
    ASSERT_EQ(ImageWriteAnimGifFile(U16(path).c_str(), 3, loop.count, frames.data(), colours_.data()), IMAGE_OK);
    // Standard error goes into `info` too, so any gifsicle message becomes part of the trace when
    // an expectation fails.
    const std::string info = Output("gifsicle --info " + path + " 2>&1");
    SCOPED_TRACE(info);
    EXPECT_NE(info.find("3 images"), std::string::npos);
    EXPECT_NE(info.find("logical screen 60x40"), std::string::npos);
    EXPECT_NE(info.find("global color table [256]"), std::string::npos);
    if (*loop.expected) {
      EXPECT_NE(info.find(loop.expected), std::string::npos);
    } else {
      EXPECT_EQ(info.find("loop"), std::string::npos);
    }
    const std::vector<std::string> sections = ImageSections(info);
    ASSERT_EQ(sections.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NE(sections[i].find(kFrameInfo[i]), std::string::npos) << sections[i];
      // No frame may carry a local table; every frame relies on the 256-entry global table checked
      // above.
      EXPECT_EQ(sections[i].find("local color table"), std::string::npos);
    }
    // gifsicle rewrites the file to /dev/null in careful mode. Any warning it prints lands in the
    // output, so the output must be empty.
    EXPECT_EQ(Output("gifsicle --careful -o /dev/null " + path + " 2>&1"), "") << "gifsicle has no complaint";
  }
}

TEST_F(GifToolsTest, GifsicleSeesOneFramePerButtonState) {
  if (!HaveTool("gifsicle")) GTEST_SKIP() << "gifsicle is not installed";
  Drawn normal = Draw(48, 16, colours_, 0), pressed = Draw(48, 16, colours_, 1), rollover = Draw(48, 16, colours_, 2);
  // The transparent colour is passed as the RGB of palette entry 33. The sections below expect
  // "transparent 33", so the writer has to map that colour back to index 33.
  const uint8_t transparent[3] = {colours_[33].rgbRed, colours_[33].rgbGreen, colours_[33].rgbBlue};
  const std::string path = TempPath("tools-button.gif");
  ASSERT_EQ(CreateGIFButtonFromBitmaps(normal.bitmap.Handle(), pressed.bitmap.Handle(), rollover.bitmap.Handle(),
                                       nullptr, U16(path).c_str(), transparent, colours_.data()),
            IMAGE_OK);
  const std::string info = Output("gifsicle --info " + path + " 2>&1");
  SCOPED_TRACE(info);
  EXPECT_NE(info.find("3 images"), std::string::npos);
  // A button file is expected to carry no loop extension.
  EXPECT_EQ(info.find("loop"), std::string::npos);
  const std::vector<std::string> sections = ImageSections(info);
  ASSERT_EQ(sections.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_NE(sections[i].find("image #" + std::to_string(i) + " 48x16 transparent 33"), std::string::npos);
}

TEST_F(GifToolsTest, ImageMagickDecodesTheSamePixels) {
  if (!HaveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  std::vector<Drawn> drawn;
  std::vector<GifBlockRecord> frames;
  // Passing `i + 4` draws patterns other than those of the gifsicle tests.
  for (int i = 0; i < 3; ++i) drawn.push_back(Draw(kFrames[i].width, kFrames[i].height, colours_, i + 4));
  for (int i = 0; i < 3; ++i) {
    // `r{}` leaves every field not set here at zero, so the frames carry no delay or transparency.
    GifBlockRecord r{};
    r.width = kFrames[i].width;
    r.height = kFrames[i].height;
    r.left = kFrames[i].left;
    r.top = kFrames[i].top;
    r.bitmap = drawn[size_t(i)].bitmap.Handle();
    frames.push_back(r);
  }
  const std::string anim = TempPath("magick-anim.gif");
  ASSERT_EQ(ImageWriteAnimGifFile(U16(anim).c_str(), 3, 0, frames.data(), colours_.data()), IMAGE_OK);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    Bytes expected;
    for (uint8_t v : drawn[size_t(i)].indices)
      expected.insert(expected.end(), {colours_[v].rgbRed, colours_[v].rgbGreen, colours_[v].rgbBlue});
    // `[i]` picks frame i, and the single quotes keep the shell from treating the brackets as a
    // pattern. `rgb:-` writes bare 8-bit RGB triples, so the output compares byte for byte with
    // `expected`.
    const std::string rgb = Output("convert '" + anim + "[" + std::to_string(i) + "]' -depth 8 rgb:- 2>/dev/null");
    EXPECT_EQ(Bytes(rgb.begin(), rgb.end()), expected);
  }
  // A 1-bit and a 4-bit still picture from the file writer.
  for (int bits : {1, 4}) {
    SCOPED_TRACE(bits);
    BITMAPINFO info{};
    // The positive height of 13 makes this a bottom-up DIB 70 pixels wide.
    info.bmiHeader = {40, 70, 13, 1, uint16_t(bits), 0, 0, 0, 0, 0, 0};
    // Only 16 entries are set, which covers every 4-bit index; 1-bit pixels use entries 0 and 1.
    for (int i = 0; i < 16; ++i) info.bmiColors[i] = colours_[size_t(i * 16 + 1)];
    // Rows are padded to a multiple of 32 bits. At 1 bit, 70 bits round up to 96, giving 12 bytes;
    // at 4 bits, 280 round up to 288, giving 36 bytes.
    const size_t stride = (size_t(70) * size_t(bits) + 31) / 32 * 4;
    Bytes dib(stride * 13);
    // A fixed, varied pattern that also fills the row padding; the writer is expected to ignore
    // the padding.
    for (size_t k = 0; k < dib.size(); ++k) dib[k] = uint8_t(k * 29 + k / 7);
    const void* images[] = {dib.data()};
    const std::string still = TempPath("magick-still.gif");
    // A transparent index of -1 asks for no transparency.
    ASSERT_EQ(ImageWriteGifFile(U16(still).c_str(), 1, images, &info, -1), IMAGE_OK);
    Bytes expected;
    // The rows are walked from y = 12 down to 0 because the DIB stores the bottom row first and
    // ImageMagick emits the top row first.
    for (int y = 12; y >= 0; --y)
      for (int x = 0; x < 70; ++x) {
        const uint8_t* row = dib.data() + stride * size_t(y);
        // At 1 bit the leftmost pixel is the most significant bit; x = 9, for example, is bit 6 of
        // `row[1]`. At 4 bits an even x takes the high nibble.
        const int v = bits == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
        const RGBQUAD& c = info.bmiColors[v];
        expected.insert(expected.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue});
      }
    const std::string rgb = Output("convert '" + still + "' -depth 8 rgb:- 2>/dev/null");
    EXPECT_EQ(Bytes(rgb.begin(), rgb.end()), expected);
  }
}

}  // namespace

}  // namespace gif_tools_test
