// The step-wise load: opening, the state machine of SerialImageNext, progress and cleanup.
//
// A running load is identified by a registry of live load contexts: while it runs both caller
// variables hold the context's address, and only an address found in the registry counts.
#include "Pipeline.h"

#include <cstring>
#include <new>
#include <unordered_set>

#include "ColourReduction.h"
#include "FormatTable.h"
#include "GlobalMemory.h"
#include "LibrarySettings.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

// Allocated once and never freed; every address that LiveLoad accepts must be in this set.
std::unordered_set<SerialImageContext*>& LiveLoads() {
  // Never destroyed, so that images freed by other objects at exit still find it.
  static auto* loads = new std::unordered_set<SerialImageContext*>;
  return *loads;
}

// The context's own address is what the caller's two variables hold while the load runs.
HGLOBAL AsVariable(SerialImageContext* load) { return reinterpret_cast<HGLOBAL>(load); }

void ReleaseLoad(SerialImageContext* load, HGLOBAL* dib, HGLOBAL* palette) {
  FreeLoad(load);
  if (dib) *dib = nullptr;
  if (palette) *palette = nullptr;
}

// The context is placement-constructed in ImageAlloc memory, which matches FreeLoad's explicit
// destructor call and ImageFree. It is registered at once so that LiveLoad recognises it.
SerialImageContext* NewLoad() {
  void* memory = ImageAlloc(sizeof(SerialImageContext));
  if (!memory) return nullptr;
  auto* load = new (memory) SerialImageContext;
  LiveLoads().insert(load);
  return load;
}

// Steps 3 to 11 of the opening, after the stream is made.
int32_t PrepareLoad(SerialImageContext& load) {
  // The step size is chosen before the JPEG case clears the options, so a synchronous JPEG load
  // still reads 8192 lines per step.
  load.lines_per_step = (load.options & IMAGE_OPT_SYNCHRONOUS) ? 8192 : 10;
  load.info.display_depth = DisplayDepth();
  load.transparent_index = -1;
  if (int32_t answer =
          IdentifyImageFormat(load.source_name.empty() ? nullptr : load.source_name.c_str(), load.format, load.stream);
      answer != 0)
    return answer;
  const ImageFormatHandler& handler = FormatHandler(load.format);
  load.info.screen.on = false;
  const char16_t* name = load.source_name.empty() ? nullptr : load.source_name.c_str();
  if (int32_t answer = handler.ReadHeader(name, load.stream, load.info, load.options); answer != 0) return answer;
  if (int32_t answer = handler.ReadPalette(load.stream, load.info, load.palette); answer != 0) return answer;

  // JPEG loads drop every caller option, including reduction. Only GIF and PNG keep transparency
  // options, and only PNG keeps alpha.
  if (load.format == FormatJpeg) load.options = 0;
  if (load.format != FormatGif && load.format != FormatPng) load.options &= ~uint32_t{IMAGE_OPT_TRANSPARENCY_MASK};
  if (load.format != FormatPng) load.options &= ~uint32_t{IMAGE_OPT_PNG_ALPHA};
  // Forcing 8 bits always reduces, with a target depth of 8. Otherwise a deeper-than-8-bit image
  // is reduced only when the options given to OpenLoad asked for it, whatever the header reader
  // changed.
  if (load.options & IMAGE_OPT_FORCE_8_BITS) {
    load.options |= IMAGE_OPT_REDUCE;
    load.info.display_depth = 8;
  } else if (load.info.bits_per_pixel > 8 && (load.caller_options & IMAGE_OPT_REDUCE)) {
    load.options |= IMAGE_OPT_REDUCE;
    if (load.info.display_depth > 8) load.info.display_depth = 8;
  }

  // Every reader refuses empty images with its own code; this guards the sizes below.
  const int32_t bits = load.info.bits_per_pixel;
  if (load.info.width <= 0 || load.info.height <= 0) return IMAGE_UNSUPPORTED;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return IMAGE_UNSUPPORTED;
  const uint64_t width = static_cast<uint64_t>(load.info.width), height = static_cast<uint64_t>(load.info.height);
  load.row_stride = DibStride(width, static_cast<uint64_t>(bits));
  load.image_size = load.row_stride * height;
  // The work area holds 24-bit rows padded to 4 bytes, or 4 bytes per pixel for 32-bit images. For
  // example, width 5 and height 2 give 16*2 = 32 bytes.
  load.work_size = bits == 32 ? width * height * 4 : ((width * 3 + 3) & ~uint64_t{3}) * height;
  // Subtracting the header offset keeps work_size plus that offset within MaxImageBytes.
  if (load.work_size > MaxImageBytes() - IMAGELIB_DIB_BITS_OFFSET) return IMAGE_NO_MEMORY;

  if (load.info.writes_every_row && !(load.options & IMAGE_OPT_REDUCE)) {
    // The reader fills the rows; only the header and colours start zero. Its result keeps its
    // depth (only a mask's clean-up widens one to 24 bits in place), so the block is its size.
    // Colour reduction works on 24-bit rows, so a reduced load keeps the wider block.
    load.work_size = load.image_size;
    load.dib_block = GlobalAllocPartlyZeroed(load.work_size + IMAGELIB_DIB_BITS_OFFSET, IMAGELIB_DIB_BITS_OFFSET);
  } else {
    load.dib_block = GlobalAllocZeroed(load.work_size + IMAGELIB_DIB_BITS_OFFSET);
  }
  load.palette_block = GlobalAllocZeroed(IMAGELIB_PALETTE_BLOCK_SIZE);
  // On failure, any block already allocated is freed by FreeLoad, because the state is not
  // LoadDone.
  if (!load.dib_block || !load.palette_block) return IMAGE_NO_MEMORY;
  // Both blocks stay locked for the load's life. Pixels start after the header offset, and work
  // aliases them.
  load.locked_dib = static_cast<uint8_t*>(ImageGlobalLock(load.dib_block));
  load.locked_palette = static_cast<uint8_t*>(ImageGlobalLock(load.palette_block));
  load.pixels = load.locked_dib + IMAGELIB_DIB_BITS_OFFSET;
  load.pixel_bytes = load.work_size;
  load.work = load.pixels;
  load.step_counter = 0;
  load.state = LoadReading;
  return IMAGE_STEP_DONE;
}

void CopyOptions(const SerialImageContext& load, uint32_t* options) {
  if (options) *options = load.options;
}

// The failed flag is ORed in, so FreeLoad still sees the stage that needs its cleanup.
int32_t FailLoad(SerialImageContext* load, HGLOBAL* dib, HGLOBAL* palette, int32_t answer) {
  load->state |= LoadFailed;
  ReleaseLoad(load, dib, palette);
  return answer;
}

}  // namespace

size_t LiveLoadCount() { return LiveLoads().size(); }

// Both variables must hold the same non-null address, and that address must be registered. After a
// finish they hold the two result blocks, so they no longer name a load.
SerialImageContext* LiveLoad(HGLOBAL* dib, HGLOBAL* palette) {
  if (!dib || !palette || !*dib || *dib != *palette) return nullptr;
  auto* load = reinterpret_cast<SerialImageContext*>(*dib);
  return LiveLoads().count(load) ? load : nullptr;
}

// Unregistered or null pointers are ignored, so a second free does nothing. Each active stage gets
// its cleanup call, then the stream and work buffer are closed. The DIB and palette blocks are
// freed only if they were not handed over at LoadDone.
void FreeLoad(SerialImageContext* load) {
  if (!load || !LiveLoads().count(load)) return;
  if ((load->state & LoadReading) && load->format >= 0) FormatHandler(load->format).ReadData(*load, true);
  if (load->state & LoadReducing) ReduceColoursStep(*load, true);
  ReduceRow(*load, 8, true, nullptr);
  CloseImageStream(load->stream);
  load->stream = nullptr;
  FreeWorkBuffer(*load);
  if (!(load->state & LoadDone)) {
    ImageGlobalFree(load->dib_block);
    ImageGlobalFree(load->palette_block);
  }
  LiveLoads().erase(load);
  load->~SerialImageContext();
  ImageFree(load);
}

void DropLoadStream(SerialImageContext& load) {
  CloseImageStream(load.stream);
  load.stream = nullptr;
}

// The variables receive the context's address before anything can fail, so FailLoad can clear
// them. The options are written back on both success and failure.
int32_t OpenLoad(const char16_t* file_name, const void* data, size_t size, bool from_resource, HGLOBAL* dib,
                 HGLOBAL* palette, uint32_t* options, bool animation, bool borrow_data) {
  if (!dib || !palette) return IMAGE_NO_MEMORY;
  *dib = *palette = nullptr;
  SerialImageContext* load = NewLoad();
  if (!load) return IMAGE_NO_MEMORY;
  *dib = *palette = AsVariable(load);
  if (options) load->options = *options;
  // Only the animation loader may keep its load alive past the result; anyone else would leak it.
  if (!animation) load->options &= ~uint32_t{IMAGE_OPT_GIF_ANIMATION};
  load->caller_options = load->options;
  if (file_name && !from_resource) load->source_name = file_name;
  load->state = LoadOpening;

  int32_t answer = IMAGE_STEP_DONE;
  // Resource bytes are copied into an ImageAlloc block, and the stream is opened over the copy.
  if (from_resource) {
    auto* copy = static_cast<uint8_t*>(ImageAlloc(size));
    if (!copy) {
      answer = IMAGE_NO_MEMORY;
    } else {
      std::memcpy(copy, data, size);
      load->stream = OpenImageStreamOver(copy, size);
      if (!load->stream) answer = IMAGE_NO_MEMORY;
    }
  } else {
    load->stream = OpenImageStream(file_name, data, size, borrow_data);
    if (!load->stream) answer = IMAGE_CANNOT_OPEN;
  }
  if (answer == IMAGE_STEP_DONE) answer = PrepareLoad(*load);
  CopyOptions(*load, options);
  if (answer != IMAGE_STEP_DONE) return FailLoad(load, dib, palette, answer);
  return answer;
}

}  // namespace imagelib

using namespace imagelib;

extern "C" {

int32_t SerialImageFileFirst(const char16_t* file_name, const void* data, uint32_t size, HGLOBAL* dib, HGLOBAL* palette,
                             uint32_t* options) {
  // Data are used only when both the pointer and the size are non-zero; otherwise the file name is
  // opened.
  return OpenLoad(file_name, (data && size) ? data : nullptr, (data && size) ? size : 0, false, dib, palette, options,
                  false);
}

int32_t SerialImageResourceFirst(HMODULE, const char16_t* name, const char16_t* type, HGLOBAL* dib, HGLOBAL* palette,
                                 uint32_t* options) {
  // The module argument is not used: resources come only from the table filled by
  // ImageRegisterResource.
  const ResourceData resource = FindImageResource(name, type);
  if (!resource.data) {
    if (dib) *dib = nullptr;
    if (palette) *palette = nullptr;
    return IMAGE_CANNOT_OPEN;
  }
  return OpenLoad(nullptr, resource.data, resource.size, true, dib, palette, options, false);
}

// Each call advances one stage: Reading, then optionally Reducing and Palette, then Building.
// Variables that name no live load answer IMAGE_FINISHED, so calling again after the end does
// nothing.
int32_t SerialImageNext(HGLOBAL* dib, HGLOBAL* palette, uint32_t* options, int32_t* transparent_index) {
  SerialImageContext* load = LiveLoad(dib, palette);
  if (!load) return IMAGE_FINISHED;
  switch (load->state) {
    case LoadReading: {
      const int32_t answer = FormatHandler(load->format).ReadData(*load, false);
      ++load->step_counter;
      if (answer == IMAGE_STEP_DONE) return answer;
      if (answer != IMAGE_FINISHED) return FailLoad(load, dib, palette, answer);
      // The reader's cleanup runs here, before the state leaves LoadReading, so FreeLoad will not
      // call it a second time.
      FormatHandler(load->format).ReadData(*load, true);
      if ((load->options & IMAGE_OPT_CLEAN_MASK_24) && !CleanMaskTo24Bits(*load))
        return FailLoad(load, dib, palette, IMAGE_NO_MEMORY);
      // Reduction is always followed by palette fitting; IMAGE_OPT_FIT_PALETTE alone skips the
      // reduction.
      if (load->options & IMAGE_OPT_REDUCE)
        load->state = LoadReducing;
      else if (load->options & IMAGE_OPT_FIT_PALETTE)
        load->state = LoadPalette;
      else
        load->state = LoadBuilding;
      CopyOptions(*load, options);
      if (transparent_index && (load->options & IMAGE_OPT_REPORT_TRANSPARENT))
        *transparent_index = load->transparent_index;
      load->step_counter = 0;
      return IMAGE_STEP_DONE;
    }
    case LoadReducing: {
      const int32_t answer = ReduceColoursStep(*load, false);
      ++load->step_counter;
      // A failure here leaves the load for the caller to free.
      if (answer != IMAGE_FINISHED) return answer;
      ReduceColoursStep(*load, true);
      CopyOptions(*load, options);
      load->state = LoadPalette;
      load->step_counter = 0;
      return IMAGE_STEP_DONE;
    }
    case LoadPalette:
      FitPaletteToDisplay(*load);
      CopyOptions(*load, options);
      load->state = LoadBuilding;
      return IMAGE_STEP_DONE;
    case LoadBuilding: {
      // On success the variables receive the real blocks. Under GIF animation the context stays
      // registered, but the variables no longer point at it.
      if (BuildResult(*load) != 0) return FailLoad(load, dib, palette, IMAGE_NO_MEMORY);
      load->state = LoadDone;
      load->info.percent = 100;
      *dib = load->dib_block;
      *palette = load->palette_block;
      if (!(load->options & IMAGE_OPT_GIF_ANIMATION)) FreeLoad(load);
      return IMAGE_FINISHED;
    }
    // Any other state, including one carrying the failed flag, ends the load with IMAGE_FINISHED.
    default: load->info.percent = 100; return FailLoad(load, dib, palette, IMAGE_FINISHED);
  }
}

// Answers 1 when there are no variables or both are null, the load's percent while it runs, and
// 100 for finished results.
int32_t SerialImagePercentComplete(HGLOBAL* dib, HGLOBAL* palette) {
  if (!dib || !palette || (!*dib && !*palette)) return 1;
  if (SerialImageContext* load = LiveLoad(dib, palette)) return load->info.percent;
  return 100;
}

// A live load is freed whole. Otherwise the variables are treated as result blocks: each is
// unlocked until its lock count, the low byte of its flags, is zero, and then freed. Answers 1
// when there is nothing to clean.
int32_t SerialImageCleanup(HGLOBAL* dib, HGLOBAL* palette) {
  if (!dib || !palette) return 1;
  if (!*dib && !*palette) return 1;
  if (SerialImageContext* load = LiveLoad(dib, palette)) {
    FreeLoad(load);
  } else {
    for (HGLOBAL* variable : {dib, palette}) {
      // The loop also stops on IMAGE_GMEM_INVALID_HANDLE, so a value that is not a block cannot
      // keep it running.
      while ((ImageGlobalFlags(*variable) & 0xFF) != 0 && ImageGlobalFlags(*variable) != IMAGE_GMEM_INVALID_HANDLE)
        ImageGlobalUnlock(*variable);
      ImageGlobalFree(*variable);
    }
  }
  *dib = *palette = nullptr;
  return 0;
}

int32_t ImageLoadCleanup(HGLOBAL* dib, HGLOBAL* palette) { return SerialImageCleanup(dib, palette); }

}  // extern "C"
