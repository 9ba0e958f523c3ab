// ImageWriteAnimGifFile, CreateGIFButtonFromBitmaps and CreateGIFFromBitmap on stand-in host
// bitmaps: what they write must decode to the reduced indices with giflib and come back
// through our animation reader with the same timing, disposal, transparency and loop count;
// what a GIF cannot hold is refused and leaves no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "GifExportSupport.h"

namespace gif_export_test {

namespace {

using namespace gifexport;

using GifExportTest = StandInBitmapTest;

// The first and third frames cover the 120 by 90 screen that giflib reports. The second is smaller
// and offset. Delay 65535 and transparent index 255 are the largest values the 16-bit and 8-bit
// fields hold; the refusals below use one past each. Only the first and third frames set leave,
// and only the second sets restore.
const FrameSpec kFrames[] = {
    {120, 90, 0, 0, 50, false, 0, false, false, true},
    {40, 30, 10, 20, 7, true, 5, true, false, false},
    {120, 90, 0, 0, 65535, true, 255, false, true, true},
};

TEST_F(GifExportTest, AnimatedFramesRoundTripThroughGiflibAndOurReader) {
  // -1 writes no loop extension at all; 0 and 2 write one with that count.
  for (int32_t loop : {-1, 0, 2}) {
    SCOPED_TRACE(loop);
    std::vector<Drawn> drawn;
    for (int i = 0; i < 3; ++i) drawn.push_back(Draw(kFrames[i].width, kFrames[i].height, colours_, i));
    std::vector<GifBlockRecord> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(RecordOf(kFrames[i], drawn[size_t(i)].bitmap));
    const std::string path = TempPath("anim.gif");
    ASSERT_EQ(ImageWriteAnimGifFile(U16(path).c_str(), 3, loop, frames.data(), colours_.data()), IMAGE_OK);

    // The loop extension directly follows the global colour table, or is not there at all.
    const Bytes file = imagetest::ReadFileBytes(path);
    // An application extension of 19 bytes: the 11-byte identifier, a 3-byte sub-block whose first
    // byte is 1, the loop count low byte first, then the terminator. For loop 2 its last three
    // bytes are 2, 0, 0.
    const Bytes loopBlock = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S',           'C', 'A', 'P',
                             'E',  '2',  '.',  '0', 3,   1,   uint8_t(loop), 0,   0};
    // 13 bytes of header and screen descriptor come first, then 256 colours of 3 bytes each (768).
    // The extension therefore spans offsets 781 to 800.
    ASSERT_GT(file.size(), 13u + 768u + 19u);
    // Byte 10 is the screen descriptor's packed field; its low three bits, 7, give 2^(7+1) = 256
    // table entries.
    EXPECT_EQ(file[10], 0xF7) << "global table of 256 colours";
    EXPECT_EQ(Bytes(file.begin() + 781, file.begin() + 800) == loopBlock, loop >= 0);

    Giflib gif(path);
    ASSERT_TRUE(gif.Ok());
    EXPECT_EQ(gif.File().SWidth, 120);
    EXPECT_EQ(gif.File().SHeight, 90);
    EXPECT_EQ(gif.File().SColorMap->Colors[9].Red, colours_[9].rgbRed);
    EXPECT_EQ(gif.File().SColorMap->Colors[9].Green, colours_[9].rgbGreen);
    ASSERT_EQ(gif.Count(), 3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(gif.Indices(i), drawn[size_t(i)].indices);
      const GifImageDesc& d = gif.File().SavedImages[i].ImageDesc;
      EXPECT_EQ(d.Left, kFrames[i].left);
      EXPECT_EQ(d.Top, kFrames[i].top);
      const GraphicsControlBlock gcb = gif.Control(i);
      EXPECT_EQ(gcb.DelayTime, kFrames[i].delay);
      // giflib reports -1 as the transparent colour when the frame has none.
      EXPECT_EQ(gcb.TransparentColor, kFrames[i].transparent ? kFrames[i].transparentIndex : -1);
      EXPECT_EQ(gcb.UserInputFlag, kFrames[i].userInput);
      // Leave maps to disposal bit 1 and restore to bit 2, so frames 0 and 2 expect 1 and frame 1
      // expects 2.
      EXPECT_EQ(gcb.DisposalMode, (kFrames[i].restore ? 2 : 0) | (kFrames[i].leave ? 1 : 0));
    }

    const Animation a = ReadAnimation(path);
    ASSERT_EQ(a.answer, IMAGE_FINISHED);
    std::vector<int32_t> kinds;
    for (const GifBlockRecord& r : a.records) kinds.push_back(r.kind);
    // The reader's record list starts with kind 105, then a 255 record only when a loop count was
    // written, then a 249 control record and a 44 image record for each frame.
    std::vector<int32_t> expected = {105};
    if (loop >= 0) expected.push_back(255);
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), {249, 44});
    ASSERT_EQ(kinds, expected);
    if (loop >= 0) {
      EXPECT_EQ(a.records[1].loopCount, loop);
    }
    ASSERT_EQ(a.frames.size(), 3u);
    // The first control record sits at index 2 after the 105 and 255 records, or at 1 without a
    // loop record. Each frame then advances by two records, its control and its image.
    size_t control = loop >= 0 ? 2 : 1;
    for (int i = 0; i < 3; ++i, control += 2) {
      SCOPED_TRACE(i);
      const GifBlockRecord& c = a.records[control];
      const GifBlockRecord& image = a.records[control + 1];
      EXPECT_EQ(c.delay, kFrames[i].delay);
      EXPECT_EQ(c.transparent != 0, kFrames[i].transparent);
      if (kFrames[i].transparent) {
        EXPECT_EQ(c.transparentIndex, kFrames[i].transparentIndex);
      }
      EXPECT_EQ(c.restoreToBackground != 0, kFrames[i].restore);
      EXPECT_EQ(c.leaveInPlace != 0, kFrames[i].leave);
      EXPECT_EQ(c.userInput != 0, kFrames[i].userInput);
      EXPECT_EQ(image.left, kFrames[i].left);
      EXPECT_EQ(image.top, kFrames[i].top);
      EXPECT_EQ(image.width, kFrames[i].width);
      EXPECT_EQ(image.height, kFrames[i].height);
      EXPECT_EQ(a.frames[size_t(i)], drawn[size_t(i)].indices);
    }
  }
}

// Writing with no caller colours uses a built-in table. A 4 by 4 probe file is written first and
// its global colour map is read back into RGBQUAD order (blue, green, red).
TEST_F(GifExportTest, WithoutCallerColoursFramesReduceToTheFixedPalette) {
  std::vector<RGBQUAD> fixed(256);
  {
    Drawn probe = Draw(4, 4, colours_, 0);
    GifBlockRecord r = RecordOf(kFrames[0], probe.bitmap);
    r.width = r.height = 4;
    const std::string path = TempPath("fixed.gif");
    ASSERT_EQ(ImageWriteAnimGifFile(U16(path).c_str(), 1, -1, &r, nullptr), IMAGE_OK);
    Giflib gif(path);
    ASSERT_TRUE(gif.Ok());
    for (int i = 0; i < 256; ++i) {
      const GifColorType& c = gif.File().SColorMap->Colors[i];
      fixed[size_t(i)] = RGBQUAD{c.Blue, c.Green, c.Red, 0};
    }
  }
  EXPECT_EQ(ColourOf(fixed[0]), 0x000000u);
  EXPECT_EQ(ColourOf(fixed[255]), 0xFFFFFFu);
  // The same colours written with the fixed palette as the caller's give the same file.
  Drawn drawn = Draw(50, 40, fixed, 3);
  GifBlockRecord r = RecordOf(kFrames[0], drawn.bitmap);
  r.width = 50;
  r.height = 40;
  ASSERT_EQ(ImageWriteAnimGifFile(U16(TempPath("a.gif")).c_str(), 1, 0, &r, nullptr), IMAGE_OK);
  // Passing the read-back table as the caller's colours must give a file byte for byte equal to
  // the one written with nullptr.
  ASSERT_EQ(ImageWriteAnimGifFile(U16(TempPath("b.gif")).c_str(), 1, 0, &r, fixed.data()), IMAGE_OK);
  EXPECT_EQ(imagetest::ReadFileBytes(TempPath("a.gif")), imagetest::ReadFileBytes(TempPath("b.gif")));
  Giflib gif(TempPath("a.gif"));
  ASSERT_TRUE(gif.Ok());
  // Duplicated colours in the fixed palette reduce to their first entry.
  Bytes firstOf;
  // Each expected index is the lowest table entry with the same colour. An index whose colour
  // repeats earlier in the table must come out as that earlier index.
  for (uint8_t v : drawn.indices) {
    int first = 0;
    while (ColourOf(fixed[size_t(first)]) != ColourOf(fixed[v])) ++first;
    firstOf.push_back(uint8_t(first));
  }
  EXPECT_EQ(gif.Indices(0), firstOf);
}

TEST_F(GifExportTest, AnimationRefusalsWriteNothing) {
  struct Refusal {
    const char* what;
    void (*change)(GifBlockRecord&, int32_t& loop, int32_t& count);
    int32_t answer;
  };
  const Refusal refusals[] = {
      {"no frames", [](GifBlockRecord&, int32_t&, int32_t& n) { n = 0; }, IMAGE_UNSUPPORTED},
      {"too wide", [](GifBlockRecord& r, int32_t&, int32_t&) { r.width = 65536; }, IMAGE_UNSUPPORTED},
      {"zero height", [](GifBlockRecord& r, int32_t&, int32_t&) { r.height = 0; }, IMAGE_UNSUPPORTED},
      {"left past 16 bits", [](GifBlockRecord& r, int32_t&, int32_t&) { r.left = 65536; }, IMAGE_UNSUPPORTED},
      {"negative top", [](GifBlockRecord& r, int32_t&, int32_t&) { r.top = -1; }, IMAGE_UNSUPPORTED},
      {"delay past 16 bits", [](GifBlockRecord& r, int32_t&, int32_t&) { r.delay = 65536; }, IMAGE_UNSUPPORTED},
      {"transparent 256",
       [](GifBlockRecord& r, int32_t&, int32_t&) {
         r.transparent = 1;
         r.transparentIndex = 256;
       },
       IMAGE_UNSUPPORTED},
      {"transparent -1",
       [](GifBlockRecord& r, int32_t&, int32_t&) {
         r.transparent = 1;
         r.transparentIndex = -1;
       },
       IMAGE_UNSUPPORTED},
      {"loop past 16 bits", [](GifBlockRecord&, int32_t& loop, int32_t&) { loop = 65536; }, IMAGE_UNSUPPORTED},
      {"no bitmap", [](GifBlockRecord& r, int32_t&, int32_t&) { r.bitmap = nullptr; }, IMAGE_NO_MEMORY},
  };
  Drawn drawn = Draw(8, 8, colours_, 1);
  const std::string path = TempPath("refused.gif");
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    GifBlockRecord frames[2] = {RecordOf(kFrames[0], drawn.bitmap), RecordOf(kFrames[0], drawn.bitmap)};
    frames[0].width = frames[0].height = frames[1].width = frames[1].height = 8;
    int32_t loop = 0, count = 2;
    refusal.change(frames[1], loop, count);
    EXPECT_EQ(ImageWriteAnimGifFile(U16(path).c_str(), count, loop, frames, colours_.data()), refusal.answer);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  StandInBitmap unreadable{StandInBitmaps::kUnreadable, 8, {}};
  GifBlockRecord frame = RecordOf(kFrames[0], unreadable);
  frame.width = frame.height = 8;
  EXPECT_EQ(ImageWriteAnimGifFile(U16(path).c_str(), 1, 0, &frame, nullptr), IMAGE_NO_MEMORY);
  EXPECT_FALSE(std::filesystem::exists(path));
  frame.bitmap = drawn.bitmap.Handle();
  // A path whose folder does not exist gives IMAGE_CANNOT_OPEN.
  EXPECT_EQ(ImageWriteAnimGifFile(U16(TempPath("no/such/folder.gif")).c_str(), 1, 0, &frame, nullptr),
            IMAGE_CANNOT_OPEN);
}

TEST_F(GifExportTest, ButtonStatesEndAtTheFirstMissingOne) {
  Drawn normal = Draw(64, 24, colours_, 0), pressed = Draw(64, 24, colours_, 1), rollover = Draw(64, 24, colours_, 2);
  struct Case {
    const char* what;
    bool pressed, rollover;
    int images;
  };
  const Case cases[] = {{"all three", true, true, 3},
                        {"normal and pressed", true, false, 2},
                        {"no pressed state", false, true, 1},
                        {"normal only", false, false, 1}};
  const std::string path = TempPath("button.gif");
  const HPALETTE palette = reinterpret_cast<HPALETTE>(uintptr_t{0x1234});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StandInBitmaps::Palettes().clear();
    ASSERT_EQ(CreateGIFButtonFromBitmaps(normal.bitmap.Handle(), c.pressed ? pressed.bitmap.Handle() : nullptr,
                                         c.rollover ? rollover.bitmap.Handle() : nullptr, palette, U16(path).c_str(),
                                         nullptr, colours_.data()),
              IMAGE_OK);
    // Palettes() logs one handle per bitmap read. The count shows that a rollover state given
    // without a pressed one is never read, and the values show each read received the caller's
    // palette handle.
    EXPECT_EQ(StandInBitmaps::Palettes(), std::vector<HPALETTE>(size_t(c.images), palette));
    Giflib gif(path);
    ASSERT_TRUE(gif.Ok());
    ASSERT_EQ(gif.Count(), c.images);
    const Drawn* states[] = {&normal, &pressed, &rollover};
    for (int i = 0; i < c.images; ++i) {
      EXPECT_EQ(gif.Indices(i), states[i]->indices);
      // No transparent colour is passed, so the images carry no extension blocks at all.
      EXPECT_EQ(gif.File().SavedImages[i].ExtensionBlockCount, 0) << "no graphic control without a transparent colour";
    }
    const Animation a = ReadAnimation(path);
    ASSERT_EQ(a.answer, IMAGE_FINISHED);
    ASSERT_EQ(a.frames.size(), size_t(c.images));
    for (int i = 0; i < c.images; ++i) EXPECT_EQ(a.frames[size_t(i)], states[i]->indices);
  }
}

TEST_F(GifExportTest, ButtonStatesAreReadAtTheNormalStateSize) {
  Drawn normal = Draw(30, 20, colours_, 0), larger = Draw(50, 40, colours_, 1);
  const std::string path = TempPath("sized.gif");
  // The pressed state is larger than the normal one, yet it is read at the normal size of 30 by
  // 20.
  ASSERT_EQ(CreateGIFButtonFromBitmaps(normal.bitmap.Handle(), larger.bitmap.Handle(), nullptr, nullptr,
                                       U16(path).c_str(), nullptr, colours_.data()),
            IMAGE_OK);
  Giflib gif(path);
  ASSERT_EQ(gif.Count(), 2);
  EXPECT_EQ(gif.File().SavedImages[1].ImageDesc.Width, 30);
  EXPECT_EQ(gif.File().SavedImages[1].ImageDesc.Height, 20);
  // The stand-in hands out the top-left of the larger picture.
  Bytes corner;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) corner.push_back(larger.indices[size_t(y) * 50 + size_t(x)]);
  EXPECT_EQ(gif.Indices(1), corner);
}

TEST_F(GifExportTest, TransparentColourIsTheFirstMatchingPaletteEntry) {
  std::vector<RGBQUAD> colours = colours_;
  // The transparent colour is given as red, green and blue bytes. Entry 77's colour also sits at
  // 200, and the first match, 77, must win; the last entry, 255, must still be found.
  colours[200] = colours[77];  // the colour twice: the first entry is the one
  Drawn drawn = Draw(16, 16, colours, 5);
  const std::string path = TempPath("single.gif");
  struct Case {
    const char* what;
    std::vector<uint8_t> colour;  // red, green, blue; empty for none
    int expected;
  };
  const Case cases[] = {{"matched twice", {colours[77].rgbRed, colours[77].rgbGreen, colours[77].rgbBlue}, 77},
                        {"last entry", {colours[255].rgbRed, colours[255].rgbGreen, colours[255].rgbBlue}, 255},
                        {"not in the palette", {1, 2, 3}, -1},
                        {"none given", {}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(CreateGIFFromBitmap(drawn.bitmap.Handle(), nullptr, U16(path).c_str(),
                                  c.colour.empty() ? nullptr : c.colour.data(), colours.data()),
              IMAGE_OK);
    Giflib gif(path);
    ASSERT_EQ(gif.Count(), 1);
    EXPECT_EQ(gif.Control(0).TransparentColor, c.expected);
    // Without a match, or with no colour given, no graphic control extension is written.
    EXPECT_EQ(gif.File().SavedImages[0].ExtensionBlockCount, c.expected == -1 ? 0 : 1);
  }
}

TEST_F(GifExportTest, ButtonRefusalsWriteNothing) {
  const std::string path = TempPath("refused.gif");
  Drawn wide = Draw(65536, 1, colours_, 0);
  StandInBitmap unreadable{StandInBitmaps::kUnreadable, 8, {}};
  Drawn normal = Draw(8, 8, colours_, 0);
  // A missing normal state refuses with IMAGE_NO_MEMORY even when a pressed state is given.
  EXPECT_EQ(CreateGIFButtonFromBitmaps(nullptr, normal.bitmap.Handle(), nullptr, nullptr, U16(path).c_str(), nullptr,
                                       nullptr),
            IMAGE_NO_MEMORY);
  // A width of 65536 does not fit the 16-bit field and is refused as unsupported.
  EXPECT_EQ(CreateGIFFromBitmap(wide.bitmap.Handle(), nullptr, U16(path).c_str(), nullptr, nullptr), IMAGE_UNSUPPORTED);
  EXPECT_EQ(CreateGIFButtonFromBitmaps(normal.bitmap.Handle(), unreadable.Handle(), nullptr, nullptr, U16(path).c_str(),
                                       nullptr, nullptr),
            IMAGE_NO_MEMORY);
  EXPECT_FALSE(std::filesystem::exists(path));
  // With the callbacks removed no bitmap can be read, so even a valid bitmap is refused with
  // IMAGE_NO_MEMORY and no file appears.
  ImageSetBitmapCallbacks(nullptr);
  EXPECT_EQ(CreateGIFFromBitmap(normal.bitmap.Handle(), nullptr, U16(path).c_str(), nullptr, nullptr), IMAGE_NO_MEMORY);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

}  // namespace gif_export_test
