/*
 * Exercises the loading pipeline end to end: a load is opened with SerialImageFileFirst, advanced
 * with SerialImageNext while it answers IMAGE_STEP_DONE, polled with SerialImagePercentComplete
 * and released with SerialImageCleanup or ImageLoadCleanup. Stepwise and one-call loads must give
 * byte-identical results. The tests also check progress figures, the answers before and after
 * cleanup, null variables after a failed opening, and option bits a format clears. They cover
 * independent interleaved loads, the resource registry, the animation loader and the lock counting
 * of global memory handles. ResultBytes and LoadStepwise are the helpers the comparisons rest on.
 */
#include <algorithm>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"

namespace pipeline_test {

using namespace imagetest;

namespace {

// Adds nothing of its own; the tests share ImageLeakCheck as their fixture.
class Pipeline : public ImageLeakCheck {};

// Copies the first count bytes of a handle's memory, pairing the lock with an unlock so the lock
// count ends where it began; count must not exceed the block.
Bytes BlockBytes(HGLOBAL block, size_t count) {
  const auto* data = static_cast<const uint8_t*>(ImageGlobalLock(block));
  Bytes bytes(data, data + count);
  ImageGlobalUnlock(block);
  return bytes;
}

// The whole visible result: header, colour table, pixels and the LOGPALETTE.
Bytes ResultBytes(const Result& result) {
  // Header and colour table lie before IMAGELIB_DIB_BITS_OFFSET and biSizeImage pixel bytes
  // follow, so equal vectors mean all three parts and the palette agree.
  const BITMAPINFOHEADER header = HeaderOf(result.dib);
  Bytes bytes = BlockBytes(result.dib, IMAGELIB_DIB_BITS_OFFSET + header.biSizeImage);
  const Bytes palette = BlockBytes(result.palette, IMAGELIB_PALETTE_BLOCK_SIZE);
  bytes.insert(bytes.end(), palette.begin(), palette.end());
  return bytes;
}

// A 6 x 45 RLE8 picture: enough rows for several steps of 10 lines.
Bytes TallRle8() {
  Bytes data;
  // Each row is two runs of three pixels, index r then 200 - r, ended by the end-of-line pair 0,
  // 0: row 0 is 3, 0, 3, 200, 0, 0.
  for (int r = 0; r < 45; ++r) data.insert(data.end(), {3, uint8_t(r), 3, uint8_t(200 - r), 0, 0});
  // The pair 0, 1 ends the bitmap.
  data.insert(data.end(), {0, 1});
  return MakeBmp({.width = 6, .height = 45, .compression = 1, .colours = Ramp(256), .data = data});
}

// percents gets one figure after each IMAGE_STEP_DONE answer and one after the last call, so it is
// never empty.
struct StepwiseRun {
  int32_t answer = 0;
  std::vector<int32_t> percents;
};

// options is a local copy passed by address, so what the loader writes into it stays within this
// run.
StepwiseRun LoadStepwise(const Bytes& data, Result& result, uint32_t options) {
  StepwiseRun run;
  run.answer = SerialImageFileFirst(nullptr, data.data(), static_cast<uint32_t>(data.size()), &result.dib,
                                    &result.palette, &options);
  while (run.answer == IMAGE_STEP_DONE) {
    run.percents.push_back(SerialImagePercentComplete(&result.dib, &result.palette));
    run.answer = SerialImageNext(&result.dib, &result.palette, &options, nullptr);
  }
  // Taken again after the loop, so the last figure is the one after the load finished or failed.
  run.percents.push_back(SerialImagePercentComplete(&result.dib, &result.palette));
  return run;
}

TEST_F(Pipeline, StepwiseAndOneCallLoadsGiveTheSameResult) {
  struct Case {
    const char* what;
    Bytes data;
    uint32_t options;
    int32_t depth;
  };
  const Case cases[] = {
      {"tall RLE8", TallRle8(), 0, 16},
      {"24 bits reduced to the cube", ReadFileBytes(Fixture("bits24.bmp")), IMAGE_OPT_REDUCE, 8},
      {"24 bits reduced to 16 colours", ReadFileBytes(Fixture("bits24.bmp")), IMAGE_OPT_REDUCE, 4},
      {"4 bits fitted to 16 colours", ReadFileBytes(Fixture("bits4.bmp")), IMAGE_OPT_REDUCE, 4},
      {"core header", ReadFileBytes(Fixture("core8.bmp")), 0, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageSetDisplayDepth(c.depth);
    // Both loads start from the same seed, so any random numbers the library draws are the same in
    // each.
    ImageSeedRandom(42);
    Result stepwise;
    const StepwiseRun run = LoadStepwise(c.data, stepwise, c.options);
    ASSERT_EQ(run.answer, IMAGE_FINISHED);
    // Progress may repeat a figure but never fall.
    EXPECT_TRUE(std::is_sorted(run.percents.begin(), run.percents.end()));
    EXPECT_EQ(run.percents.back(), 100);

    ImageSeedRandom(42);
    Result oneCall;
    // A fresh copy, since the stepwise load may have rewritten its own.
    uint32_t options = c.options;
    ASSERT_EQ(LoadBytes(c.data, oneCall, &options), IMAGE_FINISHED);
    EXPECT_EQ(ResultBytes(stepwise), ResultBytes(oneCall));
  }
}

TEST_F(Pipeline, StepwiseLoadReportsProgressRowByRow) {
  Result result;
  const StepwiseRun run = LoadStepwise(TallRle8(), result, 0);
  // Figures truncate: 30 of 45 rows is 66.7 per cent yet reads 66, and 40 of 45 reads 88.
  ASSERT_EQ(run.answer, IMAGE_FINISHED);
  // 0 after opening, then 10, 20, 30 and 40 of 45 rows, all rows, finished.
  EXPECT_EQ(run.percents, (std::vector<int32_t>{0, 22, 44, 66, 88, 100, 100}));
}

TEST_F(Pipeline, FinishedLoadAnswers69UntilCleanedUpOnce) {
  Result result;
  ASSERT_EQ(LoadBytes(TallRle8(), result), IMAGE_FINISHED);
  const HGLOBAL dib = result.dib, palette = result.palette;
  // Asking a finished load again answers IMAGE_FINISHED once more and changes neither handle.
  EXPECT_EQ(SerialImageNext(&result.dib, &result.palette, nullptr, nullptr), IMAGE_FINISHED);
  EXPECT_EQ(result.dib, dib);
  EXPECT_EQ(result.palette, palette);
  EXPECT_EQ(ImageGlobalFlags(dib), 0u);  // handed over unlocked
  EXPECT_EQ(SerialImagePercentComplete(&result.dib, &result.palette), 100);
  // The first cleanup answers 0 and nulls dib; after that, cleanup and PercentComplete both answer
  // 1, as does cleanup given a null dib pointer.
  EXPECT_EQ(SerialImageCleanup(&result.dib, &result.palette), 0);
  EXPECT_EQ(result.dib, nullptr);
  EXPECT_EQ(SerialImageCleanup(&result.dib, &result.palette), 1);
  EXPECT_EQ(SerialImagePercentComplete(&result.dib, &result.palette), 1);
  EXPECT_EQ(SerialImageCleanup(nullptr, &result.palette), 1);
}

TEST_F(Pipeline, CleanupFreesLockedResultsAndRunningLoads) {
  Result finished;
  ASSERT_EQ(LoadBytes(TallRle8(), finished), IMAGE_FINISHED);
  // Two locks stay open to show that ImageLoadCleanup frees a result whatever its lock count.
  ImageGlobalLock(finished.dib);
  ImageGlobalLock(finished.dib);
  EXPECT_EQ(ImageLoadCleanup(&finished.dib, &finished.palette), 0);

  const Bytes data = TallRle8();
  Result running;
  ASSERT_EQ(SerialImageFileFirst(nullptr, data.data(), static_cast<uint32_t>(data.size()), &running.dib,
                                 &running.palette, nullptr),
            IMAGE_STEP_DONE);
  // One step covers only part of the 45 rows, so the load is still live when cleaned up.
  ASSERT_EQ(SerialImageNext(&running.dib, &running.palette, nullptr, nullptr), IMAGE_STEP_DONE);
  EXPECT_EQ(imagelib::LiveLoadCount(), 1u);
  EXPECT_EQ(SerialImageCleanup(&running.dib, &running.palette), 0);
  EXPECT_EQ(running.dib, nullptr);
}

TEST_F(Pipeline, FailedOpeningFreesEverythingAndZeroesTheVariables) {
  const Bytes unknown = {'h', 'e', 'l', 'l', 'o'};
  const Bytes notQuitePng = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x00};
  for (int i = 0; i < 3; ++i) {
    Result result;
    // The variables start non-null so the test sees a failed opening write null into both.
    result.dib = reinterpret_cast<HGLOBAL>(0x1234);
    result.palette = reinterpret_cast<HGLOBAL>(0x5678);
    int32_t answer = 0;
    if (i == 0) answer = ImageLoadFile(u"/nonexistent/picture.bmp", nullptr, 0, &result.dib, &result.palette, nullptr);
    if (i == 1) answer = LoadBytes(unknown, result);
    if (i == 2) answer = LoadBytes(notQuitePng, result);
    EXPECT_EQ(answer, IMAGE_CANNOT_OPEN);
    EXPECT_EQ(result.dib, nullptr);
    EXPECT_EQ(result.palette, nullptr);
    EXPECT_EQ(ImageLoadCleanup(&result.dib, &result.palette), 1);
  }
}

TEST_F(Pipeline, FormatsWithoutTransparencyOrAlphaClearThoseOptions) {
  Result result;
  uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_PNG_ALPHA | IMAGE_OPT_NEAREST_ONLY;
  ASSERT_EQ(LoadBytes(TallRle8(), result, &options), IMAGE_FINISHED);
  // An RLE8 BMP has no transparency or alpha, so the loader clears both bits and keeps
  // NEAREST_ONLY.
  EXPECT_EQ(options & (IMAGE_OPT_TRANSPARENCY_MASK | IMAGE_OPT_PNG_ALPHA), 0u);
  EXPECT_NE(options & IMAGE_OPT_NEAREST_ONLY, 0u);
  // Width 6 shows no mask half was added.
  EXPECT_EQ(HeaderOf(result.dib).biWidth, 6);
}

TEST_F(Pipeline, InterleavedLoadsKeepTheirOwnState) {
  const Bytes first = TallRle8();
  const Bytes second = ReadFileBytes(Fixture("rle8.bmp"));
  Result a, b;
  int32_t answerA = SerialImageFileFirst(nullptr, first.data(), uint32_t(first.size()), &a.dib, &a.palette, nullptr);
  int32_t answerB = SerialImageFileFirst(nullptr, second.data(), uint32_t(second.size()), &b.dib, &b.palette, nullptr);
  // A load that has stopped answering IMAGE_STEP_DONE is not called again.
  while (answerA == IMAGE_STEP_DONE || answerB == IMAGE_STEP_DONE) {
    if (answerA == IMAGE_STEP_DONE) answerA = SerialImageNext(&a.dib, &a.palette, nullptr, nullptr);
    if (answerB == IMAGE_STEP_DONE) answerB = SerialImageNext(&b.dib, &b.palette, nullptr, nullptr);
  }
  ASSERT_EQ(answerA, IMAGE_FINISHED);
  ASSERT_EQ(answerB, IMAGE_FINISHED);
  Result separate;
  ASSERT_EQ(LoadBytes(first, separate), IMAGE_FINISHED);
  EXPECT_EQ(ResultBytes(a), ResultBytes(separate));
  EXPECT_EQ(DibToRgb(b.dib), ReadFileBytes(Fixture("rle8.rgb")));
}

TEST_F(Pipeline, ResourcesComeFromTheRegistry) {
  const Bytes data = ReadFileBytes(Fixture("bits8.bmp"));
  ImageRegisterResource(u"Logo", u"BITMAP", data.data(), data.size());
  // The numeric identifier 101 is passed in the name pointer's place.
  ImageRegisterResource(reinterpret_cast<const char16_t*>(uintptr_t{101}), u"BITMAP", data.data(), data.size());
  {
    Result byName, byId;
    // Looked up as LOGO and bitmap, so name and type match regardless of case.
    EXPECT_EQ(ImageLoadResource(nullptr, u"LOGO", u"bitmap", &byName.dib, &byName.palette, nullptr), IMAGE_FINISHED);
    EXPECT_EQ(DibToRgb(byName.dib), ReadFileBytes(Fixture("bits8.rgb")));
    EXPECT_EQ(ImageLoadResourceTransIndex(nullptr, reinterpret_cast<const char16_t*>(uintptr_t{101}), u"BITMAP",
                                          &byId.dib, &byId.palette, nullptr, nullptr),
              IMAGE_FINISHED);
    Result missing;
    EXPECT_EQ(ImageLoadResource(nullptr, u"other", u"BITMAP", &missing.dib, &missing.palette, nullptr),
              IMAGE_CANNOT_OPEN);
    EXPECT_EQ(missing.dib, nullptr);
  }
  // Registering null data of size 0 removes an entry, as the last lookup shows.
  ImageRegisterResource(u"Logo", u"BITMAP", nullptr, 0);
  ImageRegisterResource(reinterpret_cast<const char16_t*>(uintptr_t{101}), u"BITMAP", nullptr, 0);
  Result removed;
  EXPECT_EQ(ImageLoadResource(nullptr, u"Logo", u"BITMAP", &removed.dib, &removed.palette, nullptr), IMAGE_CANNOT_OPEN);
}

// Only the animation loader keeps a load alive past its result; it frees it itself.
TEST_F(Pipeline, AnimationOptionNeverLeavesALoadBehind) {
  const Bytes data = TallRle8();
  {
    Result result;
    uint32_t options = IMAGE_OPT_GIF_ANIMATION;
    ASSERT_EQ(LoadBytes(data, result, &options), IMAGE_FINISHED);
    EXPECT_EQ(imagelib::LiveLoadCount(), 0u);
  }
  Result result;
  // blocks starts non-null so the test sees it reset.
  HGLOBAL blocks = reinterpret_cast<HGLOBAL>(0x99);
  ASSERT_EQ(ImageLoadGIFAnimation(nullptr, data.data(), uint32_t(data.size()), &result.dib, &result.palette, &blocks,
                                  nullptr),
            IMAGE_FINISHED);
  EXPECT_EQ(blocks, nullptr);  // no GIF, no block records
  EXPECT_EQ(imagelib::LiveLoadCount(), 0u);
  EXPECT_EQ(HeaderOf(result.dib).biHeight, 45);
}

TEST_F(Pipeline, PngWritingIsUnsupported) { EXPECT_EQ(ImageWritePngFile(u"x.png", nullptr, nullptr, 1, 1), 2); }

TEST_F(Pipeline, GlobalMemoryHandlesCountLocks) {
  // ZEROINIT makes all 100 bytes start as 0, as the count checks.
  HGLOBAL block = ImageGlobalAlloc(IMAGE_GMEM_MOVEABLE | IMAGE_GMEM_ZEROINIT, 100);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(ImageGlobalSize(block), 100u);
  auto* data = static_cast<uint8_t*>(ImageGlobalLock(block));
  EXPECT_EQ(std::count(data, data + 100, 0), 100);
  ImageGlobalLock(block);
  // Flags report the lock count; each unlock answers the count left, and an unlock at 0 still
  // answers 0.
  EXPECT_EQ(ImageGlobalFlags(block), 2u);
  EXPECT_EQ(ImageGlobalUnlock(block), 1);
  EXPECT_EQ(ImageGlobalUnlock(block), 0);
  EXPECT_EQ(ImageGlobalUnlock(block), 0);
  // A successful free answers null; a second free of the same handle answers the handle, after
  // which flags read IMAGE_GMEM_INVALID_HANDLE and locking gives null.
  EXPECT_EQ(ImageGlobalFree(block), nullptr);
  EXPECT_EQ(ImageGlobalFree(block), block);  // already freed: refused
  EXPECT_EQ(ImageGlobalFlags(block), uint32_t{IMAGE_GMEM_INVALID_HANDLE});
  EXPECT_EQ(ImageGlobalLock(block), nullptr);
}

}  // namespace

}  // namespace pipeline_test
