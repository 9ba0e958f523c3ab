// ImageWriteAnimGifFile: frames of host bitmaps reduced to 256 colours and written as an
// animated GIF89a file with per-frame timing, disposal and transparency and a loop count.
#include <memory>
#include <new>
#include <vector>

#include "GifBitmapReduction.h"
#include "GifFileWriter.h"
#include "ImageLibInternal.h"
#include "LibrarySettings.h"
#include "Streams.h"

namespace imagelib {
namespace {

// Every frame is written with 8-bit indices into the 256-entry global colour table.
constexpr int kFrameBits = 8;

bool InGifRange(int32_t value, int32_t low) { return value >= low && value <= kGifMaxSide; }

// Everything a GIF cannot hold is refused before anything is read or written.
bool FrameFits(const GifBlockRecord& frame) {
  // Sides must be 1 to kGifMaxSide, offsets and delay 0 to kGifMaxSide, and any transparent index
  // 0 to 255.
  return InGifRange(frame.width, 1) && InGifRange(frame.height, 1) && InGifRange(frame.left, 0) &&
         InGifRange(frame.top, 0) && InGifRange(frame.delay, 0) &&
         (!frame.transparent || (frame.transparentIndex >= 0 && frame.transparentIndex < (1 << kFrameBits)));
}

// Builds a graphic control extension followed by an image descriptor. Flag bit 0 is transparency
// and bit 1 is user input; leave-in-place sets disposal 1 and restore-to-background sets disposal
// 2, so both together give 3.
std::vector<uint8_t> FrameBlocks(const GifBlockRecord& frame) {
  uint8_t packed = 0;
  if (frame.transparent) packed |= 0x01;
  if (frame.restoreToBackground) packed |= 0x08;
  if (frame.leaveInPlace) packed |= 0x04;
  if (frame.userInput) packed |= 0x02;
  const uint8_t index = frame.transparent ? static_cast<uint8_t>(frame.transparentIndex) : 0;
  std::vector<uint8_t> block = {0x21, 0xF9, 0x04, packed};
  PutGif16(block, static_cast<uint32_t>(frame.delay));
  // The transparent index, the extension's terminator, and then the image separator.
  block.insert(block.end(), {index, 0x00, 0x2C});
  PutGif16(block, static_cast<uint32_t>(frame.left));
  PutGif16(block, static_cast<uint32_t>(frame.top));
  PutGif16(block, static_cast<uint32_t>(frame.width));
  PutGif16(block, static_cast<uint32_t>(frame.height));
  // No local colour table flag is set, so frames use the global table; the low bits carry 7.
  block.push_back(kFrameBits - 1);
  return block;
}

int32_t WriteAnimatedGif(const char16_t* file_name, int32_t frame_count, int32_t loop_count,
                         const GifBlockRecord* frames, const std::vector<std::vector<uint8_t>>& bits,
                         const RGBQUAD* colours) {
  // A single encoder is allocated once and restarted for each frame.
  std::unique_ptr<GifLzwEncoder> encoder(new (std::nothrow) GifLzwEncoder);
  if (!encoder) return IMAGE_NO_MEMORY;
  // On any early return the GifFile destructor closes and removes the partly written file.
  GifFile file(Utf16ToUtf8(file_name));
  if (!file.Create()) return IMAGE_CANNOT_OPEN;
  // The logical screen takes the first frame's size.
  std::vector<uint8_t> head = GifFileHeader(frames[0].width, frames[0].height, kFrameBits, colours);
  if (loop_count >= 0) {
    // With a loop count of zero or more, a looping application extension is added; a negative
    // count writes none.
    head.insert(head.end(), {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01});
    PutGif16(head, static_cast<uint32_t>(loop_count));
    head.push_back(0x00);
  }
  if (!file.Write(head)) return IMAGE_WRITE_ERROR;
  for (int32_t i = 0; i < frame_count; ++i) {
    const GifBlockRecord& frame = frames[i];
    if (!file.Write(FrameBlocks(frame)) ||
        !WriteGifImageData(file, *encoder, bits[static_cast<size_t>(i)].data(), frame.width, frame.height, kFrameBits))
      return IMAGE_WRITE_ERROR;
  }
  const uint8_t trailer = 0x3B;
  if (!file.Write(&trailer, 1)) return IMAGE_WRITE_ERROR;
  // A failed close also removes the file.
  return file.Close() ? IMAGE_OK : IMAGE_WRITE_ERROR;
}

int32_t WriteAnimGifFile(const char16_t* file_name, int32_t frame_count, int32_t loop_count,
                         const GifBlockRecord* frames, const RGBQUAD* caller_colours) {
  // Without a frame there is nothing to write, and saying otherwise would report a file that
  // does not exist.
  if (!file_name || !frames || frame_count <= 0 || loop_count > kGifMaxSide) return IMAGE_UNSUPPORTED;
  // All frames are checked before any bitmap is read or the file is created.
  for (int32_t i = 0; i < frame_count; ++i)
    if (!FrameFits(frames[i])) return IMAGE_UNSUPPORTED;
  const ImageBitmapCallbacks* callbacks = BitmapCallbacks();
  if (!callbacks) return IMAGE_NO_MEMORY;

  // The reduced frames are all held until the file is written: together they are held to the
  // limit of one image.
  uint64_t total = 0;
  // Total 8-bit DIB bytes of all frames, summed in 64 bits so that large frames cannot wrap the
  // sum.
  for (int32_t i = 0; i < frame_count; ++i)
    total += DibStride(static_cast<uint64_t>(frames[i].width), kFrameBits) * static_cast<uint64_t>(frames[i].height);
  if (total > MaxImageBytes()) return IMAGE_NO_MEMORY;

  // One palette serves every frame, and caller colours become the caller palette here.
  const GifPalette palette = ChooseGifPalette(caller_colours);
  std::vector<uint8_t> work;
  std::vector<std::vector<uint8_t>> bits(static_cast<size_t>(frame_count));
  for (int32_t i = 0; i < frame_count; ++i) {
    const GifBlockRecord& frame = frames[i];
    const int32_t answer = ReduceBitmapTo8Bits(*callbacks, frame.bitmap, nullptr, frame.width, frame.height, palette,
                                               work, bits[static_cast<size_t>(i)]);
    // A failed frame stops before the file is created, so no file is left behind.
    if (answer != IMAGE_OK) return answer;
  }
  return WriteAnimatedGif(file_name, frame_count, loop_count, frames, bits, palette.colours);
}

}  // namespace
}  // namespace imagelib

// Allocation failures from the frame vectors come back as IMAGE_NO_MEMORY instead of escaping the
// C interface.
extern "C" int32_t ImageWriteAnimGifFile(const char16_t* file_name, int32_t frame_count, int32_t loop_count,
                                         const GifBlockRecord* frames, const RGBQUAD* palette) {
  try {
    return imagelib::WriteAnimGifFile(file_name, frame_count, loop_count, frames, palette);
  } catch (const std::bad_alloc&) {
    return IMAGE_NO_MEMORY;
  }
}
