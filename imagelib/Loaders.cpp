// The one-call loaders: the same pipeline run in a loop, 8192 lines per step.
#include <cstddef>

#include "FormatTable.h"
#include "GlobalMemory.h"
#include "LibrarySettings.h"
#include "Pipeline.h"

using namespace imagelib;

static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(BITMAPINFO) == IMAGELIB_DIB_BITS_OFFSET);
static_assert(sizeof(LOGPALETTE) <= IMAGELIB_PALETTE_BLOCK_SIZE);
// The record keeps its 32-bit fields where they always were; the handles that follow are
// pointer-sized, so the record is longer than 68 bytes on 64-bit systems.
static_assert(offsetof(GifBlockRecord, leaveInPlace) == 48 && offsetof(GifBlockRecord, bitmap) >= 52);
static_assert(sizeof(void*) != 8 || sizeof(GifBlockRecord) == 88);

namespace {

int32_t RunToEnd(int32_t answer, HGLOBAL* dib, HGLOBAL* palette, uint32_t* options, int32_t* transparent_index) {
  while (answer == IMAGE_STEP_DONE) answer = SerialImageNext(dib, palette, options, transparent_index);
  return answer;
}

uint32_t SynchronousOptions(const uint32_t* options, uint32_t extra) { return (options ? *options : 0) | extra; }

}  // namespace

extern "C" {

int32_t ImageLoadFileTransIndex(const char16_t* file_name, const void* data, uint32_t size, HGLOBAL* dib,
                                HGLOBAL* palette, uint32_t* options, int32_t* transparent_index) {
  uint32_t local = SynchronousOptions(options, IMAGE_OPT_SYNCHRONOUS);
  // The caller's data outlive this call, so the load reads them where they are.
  const bool given = data && size;
  int32_t answer =
      OpenLoad(file_name, given ? data : nullptr, given ? size : 0, false, dib, palette, &local, false, true);
  answer = RunToEnd(answer, dib, palette, options, transparent_index);
  // A load left running (a failed reduction) must not keep a view of data it does not own.
  if (SerialImageContext* load = LiveLoad(dib, palette)) DropLoadStream(*load);
  return answer;
}

int32_t ImageLoadFile(const char16_t* file_name, const void* data, uint32_t size, HGLOBAL* dib, HGLOBAL* palette,
                      uint32_t* options) {
  return ImageLoadFileTransIndex(file_name, data, size, dib, palette, options, nullptr);
}

int32_t ImageLoadResourceTransIndex(HMODULE module, const char16_t* name, const char16_t* type, HGLOBAL* dib,
                                    HGLOBAL* palette, uint32_t* options, int32_t* transparent_index) {
  uint32_t local = SynchronousOptions(options, IMAGE_OPT_SYNCHRONOUS);
  const int32_t answer = SerialImageResourceFirst(module, name, type, dib, palette, &local);
  return RunToEnd(answer, dib, palette, options, transparent_index);
}

int32_t ImageLoadResource(HMODULE module, const char16_t* name, const char16_t* type, HGLOBAL* dib, HGLOBAL* palette,
                          uint32_t* options) {
  return ImageLoadResourceTransIndex(module, name, type, dib, palette, options, nullptr);
}

int32_t ImageLoadGIFAnimation(const char16_t* file_name, const void* data, uint32_t size, HGLOBAL* dib,
                              HGLOBAL* palette, HGLOBAL* block_list, uint32_t* options) {
  if (block_list) *block_list = nullptr;
  uint32_t local = SynchronousOptions(options, IMAGE_OPT_SYNCHRONOUS | IMAGE_OPT_GIF_ANIMATION);
  int32_t answer = OpenLoad(file_name, (data && size) ? data : nullptr, (data && size) ? size : 0, false, dib, palette,
                            &local, true);
  // The load outlives its result; keep hold of it to free it afterwards.
  SerialImageContext* load = LiveLoad(dib, palette);
  answer = RunToEnd(answer, dib, palette, options, nullptr);
  if (load && LiveLoad(dib, palette) != load) {
    // Still registered only when the load finished; a failed load was freed on the way.
    HGLOBAL probe[2] = {reinterpret_cast<HGLOBAL>(load), reinterpret_cast<HGLOBAL>(load)};
    if (LiveLoad(&probe[0], &probe[1])) {
      if (answer == IMAGE_FINISHED && load->format == FormatGif && block_list &&
          BuildGifBlockRecords(*load, block_list) != 0)
        answer = IMAGE_NO_MEMORY;
      FreeLoad(load);
    }
  }
  return answer;
}

}  // extern "C"
