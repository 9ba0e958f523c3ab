// The GIF fixtures (made by tests/fixtures/imagelib/gif/make_fixtures.sh with ImageMagick and
// gifsicle) decoded by the library and by giflib: the pixels must agree once palettes and
// masks are resolved.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "GifTestSupport.h"
#include "ImageLeakCheck.h"

namespace gif_reference_test {

namespace {

using imagetest::Bytes;

// Read position over a borrowed byte buffer, handed to giflib as UserData; the buffer must outlive
// the decoder.
struct MemoryInput {
  const Bytes* data;
  size_t position;
};

// giflib's input callback. It copies up to `count` bytes from the current position and advances
// it, returning fewer bytes near the end and 0 once all are read.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int count) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), input->data->size() - input->position);
  std::memcpy(out, input->data->data() + input->position, n);
  input->position += n;
  return static_cast<int>(n);
}

// A GIF decoded whole by giflib.
class Reference {
 public:
  // DGifSlurp reads every frame with its extensions. On failure the handle is closed and set to
  // null, so Ok() is false and the destructor has nothing left to close.
  explicit Reference(const Bytes& data) : input_{&data, 0} {
    int error = 0;
    gif_ = DGifOpen(&input_, ReadFromMemory, &error);
    if (gif_ && DGifSlurp(gif_) != GIF_OK) {
      DGifCloseFile(gif_, &error);
      gif_ = nullptr;
    }
  }
  ~Reference() {
    int error = 0;
    if (gif_) DGifCloseFile(gif_, &error);
  }
  // Copying is deleted because the object owns gif_, which is closed once in the destructor, and
  // input_ must stay at the address handed to DGifOpen.
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  bool Ok() const { return gif_ != nullptr; }
  const GifFileType& Gif() const { return *gif_; }
  // These accessors dereference gif_, so Ok() must be true first.
  int Frames() const { return gif_->ImageCount; }

  // A frame's own colour map wins; otherwise the screen's global map is used.
  const ColorMapObject* MapOf(int frame) const {
    const SavedImage& image = gif_->SavedImages[frame];
    return image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif_->SColorMap;
  }
  // Starts from zeroed fields with no transparent colour and lets giflib fill them from the
  // frame's saved graphic control extension.
  GraphicsControlBlock Control(int frame) const {
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif_, frame, &gcb);
    return gcb;
  }

  // The frame's pixels as RGB, top-down; with `masked` twice as wide: transparent pixels black
  // in the left half, white in the right half, every other pixel black there.
  Bytes FrameRgb(int frame, bool masked) const {
    const SavedImage& image = gif_->SavedImages[frame];
    const ColorMapObject* map = MapOf(frame);
    const int transparent = Control(frame).TransparentColor;
    const int width = image.ImageDesc.Width, height = image.ImageDesc.Height;
    Bytes rgb;
    for (int y = 0; y < height; ++y) {
      Bytes maskRow;
      for (int x = 0; x < width; ++x) {
        const int index = image.RasterBits[y * width + x];
        // Transparency only counts when masked; otherwise a transparent index shows its palette
        // colour, which is what the loader must give without the mask option.
        const bool clear = masked && index == transparent;
        GifColorType c = clear ? GifColorType{0, 0, 0} : map->Colors[index];
        rgb.insert(rgb.end(), {c.Red, c.Green, c.Blue});
        const uint8_t m = clear ? 255 : 0;
        maskRow.insert(maskRow.end(), {m, m, m});
      }
      // Appending the mask row after each image row gives rows of 2 × width pixels, image first
      // and mask second.
      if (masked) rgb.insert(rgb.end(), maskRow.begin(), maskRow.end());
    }
    return rgb;
  }

  // True when the first image starts at the origin and is at least the screen's size.
  bool FirstImageCoversScreen() const {
    const GifImageDesc& d = gif_->SavedImages[0].ImageDesc;
    return d.Left == 0 && d.Top == 0 && d.Width >= gif_->SWidth && d.Height >= gif_->SHeight;
  }

  // The still picture: the first image, on its screen when it is smaller and fits there.
  Bytes StillRgb(int& width, int& height) const {
    const SavedImage& image = gif_->SavedImages[0];
    const GifImageDesc& d = image.ImageDesc;
    const bool covers = FirstImageCoversScreen();
    // The image fits when its right and bottom edges stay within the screen.
    const bool fits = d.Left + d.Width <= gif_->SWidth && d.Top + d.Height <= gif_->SHeight;
    const Bytes frame = FrameRgb(0, false);
    // An image that covers the screen, or sticks out of it, is the still picture on its own, at
    // its own size.
    if (covers || !fits) {
      width = d.Width;
      height = d.Height;
      return frame;
    }
    width = gif_->SWidth;
    height = gif_->SHeight;
    const ColorMapObject* map = MapOf(0);
    // The background comes from the first frame's map; an index past the map's end gives grey 128,
    // 128, 128.
    const GifColorType bg =
        gif_->SBackGroundColor < map->ColorCount ? map->Colors[gif_->SBackGroundColor] : GifColorType{128, 128, 128};
    Bytes rgb;
    for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {bg.Red, bg.Green, bg.Blue});
    for (int y = 0; y < d.Height; ++y)
      std::copy_n(frame.begin() + y * d.Width * 3, d.Width * 3, rgb.begin() + ((d.Top + y) * width + d.Left) * 3);
    return rgb;
  }

 private:
  MemoryInput input_;
  GifFileType* gif_ = nullptr;
};

// Sorted so the parameterised cases come in the same order on every run.
std::vector<std::string> FixtureNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(imagetest::Fixture("gif")))
    if (entry.path().extension() == ".gif") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Bytes Load(const std::string& name) { return imagetest::ReadFileBytes(imagetest::Fixture("gif/" + name)); }

// The fixtures whose first image fills the screen; placement is covered by the hand-made cases.
std::vector<std::string> FullScreenFixtureNames() {
  std::vector<std::string> names;
  for (const std::string& name : FixtureNames()) {
    const Bytes data = Load(name);
    const Reference reference(data);
    // Files giflib cannot read stay in the list, so the masked test fails on them rather than
    // skipping them.
    if (!reference.Ok() || reference.FirstImageCoversScreen()) names.push_back(name);
  }
  return names;
}

// The records of an animation load, freed with everything they carry.
struct Records {
  HGLOBAL block = nullptr;
  std::vector<GifBlockRecord> list;
  Records() = default;
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;
  // Copies records up to the first one with kind 0, which ends the array.
  void Read() {
    const auto* r = static_cast<const GifBlockRecord*>(ImageGlobalLock(block));
    for (; r && r->kind != 0; ++r) list.push_back(*r);
    ImageGlobalUnlock(block);
  }
  ~Records() {
    for (const GifBlockRecord& r : list) {
      ImageGlobalFree(r.dib);
      ImageGlobalFree(r.logPalette);
    }
    ImageGlobalFree(block);
  }
};

// The second fixture class exists so it can be instantiated over the smaller full-screen list.
class GifReference : public ImageLeakCheck, public ::testing::WithParamInterface<std::string> {};
class GifFullScreenReference : public GifReference {};

TEST_P(GifReference, StillPictureMatchesGiflib) {
  const Bytes data = Load(GetParam());
  const Reference reference(data);
  ASSERT_TRUE(reference.Ok());
  int width = 0, height = 0;
  const Bytes expected = reference.StillRgb(width, height);
  imagetest::Result result;
  uint32_t options = 0;
  // With no options the still picture must be an 8-bit DIB of the size StillRgb reported.
  ASSERT_EQ(imagetest::LoadBytes(data, result, &options), IMAGE_FINISHED);
  const BITMAPINFOHEADER header = imagetest::HeaderOf(result.dib);
  EXPECT_EQ(header.biWidth, width);
  EXPECT_EQ(header.biHeight, height);
  EXPECT_EQ(header.biBitCount, 8);
  EXPECT_EQ(imagetest::DibToRgb(result.dib), expected);
}

TEST_P(GifFullScreenReference, MaskedStillPictureMatchesGiflib) {
  const Bytes data = Load(GetParam());
  const Reference reference(data);
  ASSERT_TRUE(reference.Ok());
  const GifImageDesc& d = reference.Gif().SavedImages[0].ImageDesc;
  const int transparent = reference.Control(0).TransparentColor;
  imagetest::Result result;
  // Both options are asked for. The loader must clear the mask option when the first image has no
  // transparent index, and report the index otherwise.
  uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_REPORT_TRANSPARENT;
  int32_t reported = -1;
  ASSERT_EQ(ImageLoadFileTransIndex(nullptr, data.data(), static_cast<uint32_t>(data.size()), &result.dib,
                                    &result.palette, &options, &reported),
            IMAGE_FINISHED);
  const bool masked = transparent != NO_TRANSPARENT_COLOR;
  EXPECT_EQ((options & IMAGE_OPT_TRANSPARENCY_MASK) != 0, masked);
  EXPECT_EQ(imagetest::HeaderOf(result.dib).biWidth, masked ? 2 * d.Width : d.Width);
  if (masked) {
    EXPECT_EQ(reported, transparent);
  }
  EXPECT_EQ(imagetest::DibToRgb(result.dib), reference.FrameRgb(0, masked));
}

TEST_P(GifReference, AnimationFramesMatchGiflib) {
  const Bytes data = Load(GetParam());
  const Reference reference(data);
  ASSERT_TRUE(reference.Ok());
  // Each fixture is loaded once without and once with the mask option.
  for (uint32_t given : {0u, uint32_t{IMAGE_OPT_TRANSPARENCY_MASK}}) {
    SCOPED_TRACE(given);
    imagetest::Result canvas;
    Records records;
    uint32_t options = given;
    ASSERT_EQ(ImageLoadGIFAnimation(nullptr, data.data(), static_cast<uint32_t>(data.size()), &canvas.dib,
                                    &canvas.palette, &records.block, &options),
              IMAGE_FINISHED);
    records.Read();
    ASSERT_FALSE(records.list.empty());
    // The first record, kind 105, carries the screen size.
    EXPECT_EQ(records.list[0].kind, 105);
    EXPECT_EQ(records.list[0].width, reference.Gif().SWidth);
    EXPECT_EQ(records.list[0].height, reference.Gif().SHeight);
    int frame = 0;
    for (const GifBlockRecord& r : records.list) {
      // Only image records, kind 44, are matched in order against giflib's frames.
      if (r.kind != 44) continue;
      ASSERT_LT(frame, reference.Frames());
      const GifImageDesc& d = reference.Gif().SavedImages[frame].ImageDesc;
      // A frame is doubled only when the mask was asked for and giflib finds a transparent index
      // for it.
      const bool masked = given && reference.Control(frame).TransparentColor != NO_TRANSPARENT_COLOR;
      EXPECT_EQ(r.left, d.Left);
      EXPECT_EQ(r.top, d.Top);
      EXPECT_EQ(r.width, masked ? 2 * d.Width : d.Width);
      EXPECT_EQ(r.height, d.Height);
      EXPECT_EQ(imagetest::DibToRgb(r.dib), reference.FrameRgb(frame, masked)) << "frame " << frame;
      ++frame;
    }
    EXPECT_EQ(frame, reference.Frames());
    // Each frame's graphic control record comes before it, with giflib's values.
    const auto controls =
        std::count_if(records.list.begin(), records.list.end(), [](const auto& r) { return r.kind == 249; });
    int expectedControls = 0;
    for (int i = 0; i < reference.Frames(); ++i) {
      const GraphicsControlBlock gcb = reference.Control(i);
      const SavedImage& image = reference.Gif().SavedImages[i];
      bool has = false;
      // A frame counts as controlled when one of its saved extension blocks is a graphic control.
      for (int e = 0; e < image.ExtensionBlockCount; ++e)
        has |= image.ExtensionBlocks[e].Function == GRAPHICS_EXT_FUNC_CODE;
      if (!has) continue;
      ++expectedControls;
      // The control record between the previous image record and this one.
      int seen = -1;
      for (size_t k = 0; k < records.list.size(); ++k)
        if (records.list[k].kind == 44 && ++seen == i) {
          size_t j = k;
          while (j > 0 && records.list[j - 1].kind != 249 && records.list[j - 1].kind != 44) --j;
          ASSERT_GT(j, 0u);
          const GifBlockRecord& c = records.list[j - 1];
          ASSERT_EQ(c.kind, 249);
          EXPECT_EQ(c.delay, gcb.DelayTime);
          EXPECT_EQ(c.transparent != 0, gcb.TransparentColor != NO_TRANSPARENT_COLOR);
          if (c.transparent) {
            EXPECT_EQ(c.transparentIndex, gcb.TransparentColor);
          }
          // giflib's disposal modes map onto two flags: modes 2 and 3 set restoreToBackground, and
          // modes 1 and 3 set leaveInPlace. So mode 3 sets both and mode 0 sets neither.
          EXPECT_EQ(c.restoreToBackground != 0, gcb.DisposalMode >= 2);
          EXPECT_EQ(c.leaveInPlace != 0, gcb.DisposalMode == 1 || gcb.DisposalMode == 3);
          EXPECT_EQ(c.userInput != 0, gcb.UserInputFlag);
        }
    }
    // Frames without a graphic control add no control record, and no other control records appear.
    EXPECT_EQ(controls, expectedControls);
  }
}

// Drops the 4-character ".gif" ending and turns '-' into '_', since gtest accepts only letters,
// digits and underscores in case names; "a-b.gif" becomes "a_b".
std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(0, info.param.size() - 4);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GifReference, ::testing::ValuesIn(FixtureNames()), CaseName);
INSTANTIATE_TEST_SUITE_P(Fixtures, GifFullScreenReference, ::testing::ValuesIn(FullScreenFixtureNames()), CaseName);

// The loop counts in the fixtures (ImageMagick stores "-loop 2" as 1: one more play).
TEST_F(ImageLeakCheck, GifFixtureLoopCounts) {
  const std::map<std::string, int> loops = {
      {"anim_local.gif", 1}, {"anim_previous.gif", 0}, {"anim_optimised.gif", 3}, {"anim_interlaced.gif", 0}};
  for (const auto& [name, count] : loops) {
    SCOPED_TRACE(name);
    const Bytes data = Load(name);
    imagetest::Result canvas;
    Records records;
    uint32_t options = 0;
    ASSERT_EQ(ImageLoadGIFAnimation(nullptr, data.data(), static_cast<uint32_t>(data.size()), &canvas.dib,
                                    &canvas.palette, &records.block, &options),
              IMAGE_FINISHED);
    records.Read();
    // The first record of kind 255 holds the loop count.
    const auto loop =
        std::find_if(records.list.begin(), records.list.end(), [](const auto& r) { return r.kind == 255; });
    ASSERT_NE(loop, records.list.end());
    EXPECT_EQ(loop->loopCount, count);
  }
}

}  // namespace

}  // namespace gif_reference_test
