// The state of one running load, shared by the pipeline, the format handlers and colour
// reduction.
#pragma once

#include <memory>
#include <string>

#include "ImageLibInternal.h"
#include "Streams.h"
#include "imagelib.h"

namespace imagelib {

enum LoadState : uint32_t {
  LoadReading = 0x100,
  LoadBuilding = 0x200,
  LoadReducing = 0x400,
  LoadPalette = 0x800,
  LoadDone = 0x1000,
  LoadOpening = 0x2000,
  LoadFailed = 0x2000,
};

enum FormatIndex : int32_t { FormatBmp = 0, FormatJpeg = 1, FormatGif = 2, FormatTiff = 3, FormatPng = 4 };

struct Rgb {
  uint8_t red, green, blue;
};

// Reader state that a format handler keeps between its steps; it lives in ImageInfo and is
// destroyed with the load, whichever way the load ends.
struct ImageReaderState {
  virtual ~ImageReaderState() = default;
};

// A GIF image smaller than its logical screen is placed on it when the result is built.
struct ScreenPlacement {
  bool on = false;
  int32_t screen_width = 0;
  int32_t screen_height = 0;
  int32_t left = 0;
  int32_t top = 0;
  uint8_t background = 0;
};

struct ImageInfo {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits_per_pixel = 0;
  int32_t display_depth = 16;
  int32_t percent = 0;
  ScreenPlacement screen;  // set by a reader whose image is to be placed on a larger screen
  // Set by a reader whose data step writes every byte of every row, padding included, before it
  // succeeds, and whose result keeps its depth: its pixel area is then not zeroed first, and is
  // only as large as the result.
  bool writes_every_row = false;
  std::unique_ptr<ImageReaderState> reader;
};

struct ReductionRowState {
  uint8_t* row_copy = nullptr;   // tracked
  int16_t* error_row = nullptr;  // tracked, (width + 1) x 3 entries
  int32_t rows_done = 0;
  size_t source_stride = 0;
  size_t destination_stride = 0;
  bool reduced = false;  // the rows were reduced, so the palette is the reduction's
};

struct SerialImageContext {
  uint32_t state = LoadOpening;
  uint32_t options = 0;
  uint32_t caller_options = 0;  // the options word as the caller gave it
  std::u16string source_name;
  int32_t format = -1;
  ImageInfo info;
  Rgb palette[256] = {};
  ImageMemStream* stream = nullptr;
  uint64_t image_size = 0;
  uint64_t row_stride = 0;
  HGLOBAL dib_block = nullptr;
  HGLOBAL palette_block = nullptr;
  uint8_t* locked_dib = nullptr;
  uint8_t* locked_palette = nullptr;
  uint8_t* pixels = nullptr;  // locked_dib + 1064
  uint64_t pixel_bytes = 0;   // the room from pixels to the end of the DIB block
  uint8_t* work = nullptr;    // the 24-bit copy for reduction; equal to pixels when there is none
  uint64_t work_size = 0;
  int32_t step_counter = 0;
  ReductionRowState reduction;
  int32_t lines_per_step = 10;
  int32_t transparent_index = -1;
};

}  // namespace imagelib
