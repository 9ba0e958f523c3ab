// JPEG files from 24-bit DIB rows, and from a host bitmap through the bitmap callbacks.
#include <cstdio>
#include <vector>

#include "JpegErrorGuard.h"
#include "LibrarySettings.h"
#include "Streams.h"
#include "TrackedMemory.h"

namespace imagelib {
namespace {

// Groups the error manager with the compress struct so that a step run through RunJpegGuarded
// reaches both. `created` is set just before jpeg_create_compress, so a failure raised inside that
// call still leads to jpeg_destroy_compress.
struct JpegCompressor {
  JpegErrorManager errors{};
  jpeg_compress_struct cinfo{};
  bool created = false;
};

void CreateCompressStep(void* context) {
  auto& compressor = *static_cast<JpegCompressor*>(context);
  compressor.created = true;
  jpeg_create_compress(&compressor.cinfo);
}

struct WriteStep {
  JpegCompressor* compressor;
  std::FILE* file;
  int32_t quality;
  const uint8_t* bits;
  JDIMENSION width;
  JDIMENSION height;
  uint64_t stride;
  JSAMPROW row;  // the caller's bits stay as they are: each row is turned into RGB here
};

// The whole compression runs in one guarded call. Any library error raised at any stage ends it,
// and WriteJpegFile then reports IMAGE_WRITE_ERROR.
void WriteStepBody(void* context) {
  auto& step = *static_cast<WriteStep*>(context);
  j_compress_ptr cinfo = &step.compressor->cinfo;
  jpeg_stdio_dest(cinfo, step.file);
  cinfo->image_width = step.width;
  cinfo->image_height = step.height;
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  // A quality of 0 or below keeps the quality that jpeg_set_defaults chose; TRUE limits the tables
  // to baseline values.
  if (step.quality > 0) jpeg_set_quality(cinfo, step.quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  // The bits are bottom-up, so the top row of the picture is the last one.
  for (JDIMENSION y = step.height; y-- > 0;) {
    // y counts down from height-1 to 0, and the unsigned `y-- > 0` test ends after row 0 without
    // wrapping; the 64-bit product keeps large offsets from overflowing.
    const uint8_t* source = step.bits + uint64_t{y} * step.stride;
    for (JDIMENSION x = 0; x < step.width; ++x) {
      // DIB pixels are stored blue, green, red; the two outer bytes are swapped to give the RGB
      // order declared by JCS_RGB.
      step.row[3 * x] = source[3 * x + 2];
      step.row[3 * x + 1] = source[3 * x + 1];
      step.row[3 * x + 2] = source[3 * x];
    }
    jpeg_write_scanlines(cinfo, &step.row, 1);
  }
  jpeg_finish_compress(cinfo);
}

int32_t WriteJpegFile(const char16_t* file_name, int32_t quality, const void* bits, const BITMAPINFOHEADER* header) {
  // Format problems are checked first, so a bad header with a null name still answers
  // IMAGE_UNSUPPORTED rather than IMAGE_CANNOT_OPEN.
  if (!header || !bits || header->biBitCount != 24) return IMAGE_UNSUPPORTED;
  if (header->biWidth <= 0 || header->biHeight <= 0 || header->biWidth > JPEG_MAX_DIMENSION ||
      header->biHeight > JPEG_MAX_DIMENSION)
    return IMAGE_UNSUPPORTED;
  if (!file_name) return IMAGE_CANNOT_OPEN;
  const auto width = static_cast<JDIMENSION>(header->biWidth);
  const auto height = static_cast<JDIMENSION>(header->biHeight);
  // One scratch row of width*3 samples is reused for every scanline; this is the buffer that
  // WriteStep.row points to.
  std::vector<JSAMPLE> row(size_t{width} * 3);

  JpegCompressor compressor;
  compressor.cinfo.err = InstallJpegErrors(compressor.errors);
  // A failure while creating the compressor is reported as IMAGE_NO_MEMORY before any file is
  // opened.
  if (!RunJpegGuarded(compressor.errors, CreateCompressStep, &compressor)) {
    if (compressor.created) jpeg_destroy_compress(&compressor.cinfo);
    return IMAGE_NO_MEMORY;
  }
  std::FILE* file = std::fopen(Utf16ToUtf8(file_name).c_str(), "wb");
  if (!file) {
    jpeg_destroy_compress(&compressor.cinfo);
    return IMAGE_CANNOT_OPEN;
  }
  // The stride rounds width*3 up to a multiple of 4; for example, width 5 gives 15, which rounds
  // to 16 bytes per row.
  WriteStep step{&compressor,
                 file,
                 quality,
                 static_cast<const uint8_t*>(bits),
                 width,
                 height,
                 ((uint64_t{width} * 3 + 3) & ~uint64_t{3}),
                 row.data()};
  const bool written = RunJpegGuarded(compressor.errors, WriteStepBody, &step);
  // The file is closed even when writing failed. A failing fclose also turns the answer into
  // IMAGE_WRITE_ERROR.
  const bool closed = std::fclose(file) == 0;
  jpeg_destroy_compress(&compressor.cinfo);
  return written && closed ? IMAGE_OK : IMAGE_WRITE_ERROR;
}

}  // namespace
}  // namespace imagelib

using namespace imagelib;

extern "C" {

// Both row layouts are padded to four bytes, so the packed-rows flag changes nothing.
int32_t ImageWriteJpegFile(const char16_t* file_name, int32_t quality, const void* bits, const BITMAPINFOHEADER* header,
                           int32_t) {
  return WriteJpegFile(file_name, quality, bits, header);
}

// Asks the host for the bitmap's size and reads its rows as a 24-bit DIB into a block of its own.
// It writes the JPEG only when every line was read. Missing callbacks, a null bitmap or a bad size
// all answer IMAGE_NO_MEMORY.
int32_t CreateJPEGFromBitmap(HBITMAP bitmap, HPALETTE palette, const char16_t* file_name, int32_t quality) {
  const ImageBitmapCallbacks* callbacks = BitmapCallbacks();
  if (!bitmap || !callbacks) return IMAGE_NO_MEMORY;
  int32_t width = 0, height = 0, bits_per_pixel = 0, row_bytes = 0;
  if (!callbacks->QueryBitmapSize(bitmap, &width, &height, &bits_per_pixel, &row_bytes) || width <= 0 || height <= 0)
    return IMAGE_NO_MEMORY;
  BITMAPINFO info = Dib24Info(width, height);
  BITMAPINFOHEADER& header = info.bmiHeader;
  const uint64_t bytes = DibStride(static_cast<uint64_t>(width), 24) * static_cast<uint64_t>(height);
  // The size is checked against the library's limit before it is narrowed into the 32-bit
  // biSizeImage.
  if (bytes > MaxImageBytes()) return IMAGE_NO_MEMORY;
  header.biSizeImage = static_cast<uint32_t>(bytes);
  void* bits = ImageAlloc(bytes);
  if (!bits) return IMAGE_NO_MEMORY;
  const int32_t lines =
      callbacks->ReadBitmapBits(nullptr, bitmap, palette, 0, static_cast<uint32_t>(height), bits, &info);
  // The bits are freed on both paths, whether or not the write was attempted.
  const int32_t answer = lines == height ? WriteJpegFile(file_name, quality, bits, &header) : IMAGE_NO_MEMORY;
  ImageFree(bits);
  return answer;
}

}  // extern "C"
