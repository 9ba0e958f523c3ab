// ImageSplitWebImage: each image of a GIF, with the blocks before it, in a file of its own named
// after the button states; nothing else of the input is lost, a part without an image is not
// left behind, and a failure leaves only the parts that were finished.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include "GifExportSupport.h"
#include "ImageLeakCheck.h"

namespace gif_split_test {

namespace {

using namespace gifexport;
namespace fs = std::filesystem;

class GifSplitTest : public ImageLeakCheck {
 protected:
  void SetUp() override {
    ImageLeakCheck::SetUp();
    folder_ = TempPath("split");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // A GIF of `count` 8-bit images of 20 x 10, each with a graphic control block, and their indices.
  std::string WriteSource(const std::string& name, int count, std::vector<Bytes>& indices) {
    BITMAPINFO info{};
    info.bmiHeader = {40, 20, 10, 1, 8, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 256; ++i) info.bmiColors[i] = RGBQUAD{uint8_t(i), uint8_t(i * 3), uint8_t(255 - i), 0};
    std::vector<Bytes> images;
    std::mt19937 rng(9);
    for (int n = 0; n < count; ++n) {
      Bytes bits(20 * 10);
      for (auto& b : bits) b = uint8_t(rng() % 40);
      Bytes topDown;
      for (int y = 9; y >= 0; --y) topDown.insert(topDown.end(), bits.begin() + y * 20, bits.begin() + y * 20 + 20);
      indices.push_back(topDown);
      images.push_back(bits);
    }
    std::vector<const void*> pointers;
    for (const Bytes& b : images) pointers.push_back(b.data());
    const std::string path = folder_ + "/" + name;
    EXPECT_EQ(ImageWriteGifFile(U16(path).c_str(), count, pointers.data(), &info, 3), IMAGE_OK);
    return path;
  }
  int32_t Split(const std::string& source, const std::string& base, int32_t wanted, int32_t& count) {
    count = -5;
    return ImageSplitWebImage(U16(source).c_str(), U16(folder_ + "/" + base).c_str(), &count, wanted);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  void ExpectPart(const std::string& name, const Bytes& indices) {
    SCOPED_TRACE(name);
    Giflib gif(folder_ + "/" + name);
    ASSERT_TRUE(gif.Ok());
    ASSERT_EQ(gif.Count(), 1);
    EXPECT_EQ(gif.Indices(0), indices);
    EXPECT_EQ(gif.Control(0).TransparentColor, 3);
    EXPECT_EQ(gif.File().SColorMap->Colors[7].Green, 21);
  }
  std::string folder_;
};

TEST_F(GifSplitTest, PartsAreNamedAfterTheStatesAndHoldOneImageEach) {
  std::vector<Bytes> indices;
  const std::string source = WriteSource("source.gif", 3, indices);
  struct Case {
    int32_t wanted;
    std::vector<std::string> parts;
  };
  const Case cases[] = {{-1, {"boff.gif", "bclk.gif", "brol.gif"}},
                        {3, {"boff.gif", "bclk.gif", "brol.gif"}},
                        {5, {"boff.gif", "bclk.gif", "brol.gif"}},
                        {2, {"boff.gif", "bclk.gif"}},
                        {1, {"b_flat.gif"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    int32_t count = 0;
    ASSERT_EQ(Split(source, "b", c.wanted, count), 1);
    EXPECT_EQ(count, int32_t(c.parts.size()));
    std::vector<std::string> expected = c.parts;
    expected.push_back("source.gif");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);
    for (size_t i = 0; i < c.parts.size(); ++i) ExpectPart(c.parts[i], indices[i]);
    for (const std::string& part : c.parts) fs::remove(folder_ + "/" + part);
  }
}

TEST_F(GifSplitTest, LaterPartsAreNumberedAndTheBlocksBeforeEachImageTravelWithIt) {
  // Five frames with a loop extension, a comment after the last image and stray bytes between
  // blocks: the loop goes with the first part, the stray bytes with the part they fall in, and
  // the comment makes no part of its own.
  StandInBitmaps services;
  const std::vector<RGBQUAD> colours = DistinctColours();
  std::vector<Drawn> drawn;
  std::vector<GifBlockRecord> frames;
  for (int i = 0; i < 5; ++i) drawn.push_back(Draw(12, 9, colours, i));
  for (int i = 0; i < 5; ++i) {
    GifBlockRecord r{};
    r.width = 12;
    r.height = 9;
    r.delay = 10 * i;
    r.bitmap = drawn[size_t(i)].bitmap.Handle();
    frames.push_back(r);
  }
  const std::string written = folder_ + "/written.gif";
  ASSERT_EQ(ImageWriteAnimGifFile(U16(written).c_str(), 5, 0, frames.data(), colours.data()), IMAGE_OK);
  Bytes file = imagetest::ReadFileBytes(written);
  fs::remove(written);
  const Bytes comment = {0x21, 0xFE, 3, 'e', 0x3B, 0x2C, 0};
  file.insert(file.end() - 1, comment.begin(), comment.end());
  const size_t secondControl = [&] {
    size_t at = 0;
    for (int seen = 0; seen < 2; ++at)
      if (file[at] == 0x21 && file[at + 1] == 0xF9) ++seen;
    return at - 1;
  }();
  file.insert(file.begin() + long(secondControl), {0x00, 0x00});
  const std::string source = folder_ + "/anim.gif";
  { std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), long(file.size())); }
  int32_t count = 0;
  ASSERT_EQ(Split(source, "f", -1, count), 1);
  EXPECT_EQ(count, 5);
  EXPECT_EQ(Files(), (std::vector<std::string>{"anim.gif", "f3.gif", "f4.gif", "fclk.gif", "foff.gif", "frol.gif"}));
  const char* names[] = {"foff.gif", "fclk.gif", "frol.gif", "f3.gif", "f4.gif"};
  size_t total = 0;
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(names[i]);
    const Animation a = ReadAnimation(folder_ + "/" + names[i]);
    ASSERT_EQ(a.answer, IMAGE_FINISHED);
    ASSERT_EQ(a.frames.size(), 1u);
    EXPECT_EQ(a.frames[0], drawn[size_t(i)].indices);
    EXPECT_EQ(a.records.size(), i == 0 ? 4u : 3u) << "screen, loop only in the first, control, image";
    EXPECT_EQ(a.records[a.records.size() - 2].delay, 10 * i);
    total += imagetest::ReadFileBytes(folder_ + "/" + names[i]).size();
  }
  // Every byte of the input but the trailing comment is in some part, once per part the header.
  const size_t header = 13 + 768;
  EXPECT_EQ(total, file.size() - comment.size() - 1 + 4 * header + 5);
}

TEST_F(GifSplitTest, FailuresKeepOnlyTheFinishedParts) {
  std::vector<Bytes> indices;
  const std::string source = WriteSource("source.gif", 3, indices);
  const Bytes whole = imagetest::ReadFileBytes(source);
  const auto writeBytes = [&](const std::string& name, const Bytes& bytes) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    return path;
  };
  int32_t count = 0;
  // Cut inside the third image: two parts are finished, the third is not left behind.
  const std::string cut = writeBytes("cut.gif", Bytes(whole.begin(), whole.end() - 40));
  EXPECT_EQ(Split(cut, "c", -1, count), 0);
  EXPECT_EQ(count, 2);
  ExpectPart("coff.gif", indices[0]);
  ExpectPart("cclk.gif", indices[1]);
  EXPECT_FALSE(fs::exists(folder_ + "/crol.gif"));
  // No trailer after the last image: all parts are finished, but the file is not whole.
  const std::string noTrailer = writeBytes("open.gif", Bytes(whole.begin(), whole.end() - 1));
  EXPECT_EQ(Split(noTrailer, "o", -1, count), 0);
  EXPECT_EQ(count, 3);

  struct Refusal {
    const char* what;
    Bytes bytes;
  };
  const Refusal refusals[] = {{"not a GIF", Bytes{'G', 'I', 'F', '9', '0', 'a', 0, 0, 0, 0, 0, 0, 0, 0x3B}},
                              {"short signature", Bytes{'G', 'I', 'F'}},
                              {"short colour table", Bytes(whole.begin(), whole.begin() + 400)}};
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(Split(writeBytes("bad.gif", r.bytes), "x", -1, count), 0);
    EXPECT_EQ(count, 0);
  }
  EXPECT_EQ(Split(folder_ + "/missing.gif", "x", -1, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Split(source, "no/such/folder/x", -1, count), 0);
  EXPECT_EQ(count, 0);
  for (const std::string& name : Files()) EXPECT_NE(name.substr(0, 1), "x") << name;
}

TEST_F(GifSplitTest, APartNamedLikeTheInputDoesNotDestroyIt) {
  std::vector<Bytes> indices;
  const std::string source = WriteSource("srol.gif", 3, indices);
  const Bytes before = imagetest::ReadFileBytes(source);
  int32_t count = 0;
  EXPECT_EQ(Split(source, "s", -1, count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(imagetest::ReadFileBytes(source), before);
}

}  // namespace

}  // namespace gif_split_test
