/*
 * Sends files, memory bytes and embedded pictures through a single image library call that yields
 * a DIB, which is then turned into a Bitmap. File paths are converted from UTF-8, and embedded
 * pictures are found by name.
 */
#include "player/PictureLoader.h"

#include <string>

#include "imagelib/include/imagelib.h"
#include "platform/system/Utf.h"
#include "res/Embedded.h"

namespace {

// One call of the image library: a file when `data` is null, else the bytes.
std::optional<platform::Bitmap> Load(const std::u16string& file, const void* data, std::uint32_t size) {
  HGLOBAL dib = nullptr;
  HGLOBAL palette = nullptr;
  std::uint32_t options = 0;
  std::optional<platform::Bitmap> picture;
  // Passing a null data pointer selects the file. Success needs both IMAGE_OK and a DIB.
  if (ImageLoadFile(data ? nullptr : file.c_str(), data, size, &dib, &palette, &options) == IMAGE_OK && dib) {
    const auto* bytes = static_cast<const std::uint8_t*>(ImageGlobalLock(dib));
    if (bytes) picture = platform::Bitmap::FromDib({bytes, ImageGlobalSize(dib)});
    ImageGlobalUnlock(dib);
  }
  // Cleanup runs on every path, including failures, releasing both handles.
  ImageLoadCleanup(&dib, &palette);
  return picture;
}

}  // namespace

std::optional<platform::Bitmap> LoadPictureFile(const std::string& path) {
  return Load(platform::Utf8ToWide(path), nullptr, 0);
}

std::optional<platform::Bitmap> LoadPictureBytes(std::span<const std::uint8_t> bytes) {
  // The size travels as a 32-bit count, so empty spans and larger spans are refused.
  if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return std::nullopt;
  return Load({}, bytes.data(), std::uint32_t(bytes.size()));
}

std::optional<platform::Bitmap> LoadPictureResource(std::uint32_t id) {
  // The number forms the name, so 139 looks up "bitmaps/139.bmp".
  const res::Embedded* embedded = res::FindEmbedded("bitmaps/" + std::to_string(id) + ".bmp");
  if (!embedded) return std::nullopt;
  return LoadPictureBytes(embedded->Bytes());
}
