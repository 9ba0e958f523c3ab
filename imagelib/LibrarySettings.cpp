/*
 * Keeps the library's process-wide state in file-level globals, with no locking. Internal code
 * reads them through accessors; the C entry points set them. Resources live in a map keyed on the
 * normalised name and type, filled by ImageRegisterResource and read by FindImageResource.
 */
#include "LibrarySettings.h"

#include <map>
#include <string>

namespace imagelib {
namespace {

int32_t g_display_depth = 16;
uint32_t g_random_state = 1;
bool g_have_callbacks = false;
ImageBitmapCallbacks g_callbacks{};
CallerJpegPalette g_jpeg_palette;

// A resource name or type: a text compared without ASCII case, or an integer identifier.
std::u16string ResourceKey(const char16_t* name) {
  const auto value = reinterpret_cast<uintptr_t>(name);
  std::u16string key;
  if (value < 0x10000) {
    key.push_back(u'#');
    key.push_back(static_cast<char16_t>(value));
    return key;
  }
  for (const char16_t* p = name; *p; ++p)
    key += (*p >= u'a' && *p <= u'z') ? static_cast<char16_t>(*p - u'a' + u'A') : *p;
  return key;
}

std::map<std::pair<std::u16string, std::u16string>, ResourceData>& Resources() {
  // Never destroyed, so that images freed by other objects at exit still find it.
  static auto* resources = new std::map<std::pair<std::u16string, std::u16string>, ResourceData>;
  return *resources;
}

}  // namespace

int32_t DisplayDepth() { return g_display_depth; }

// A linear congruential step that returns bits 16–30 of the new state. Example: state 1 becomes
// 2745024, and 2745024 >> 16 is 41.
int32_t NextRandom() {
  g_random_state = g_random_state * 214013u + 2531011u;
  return static_cast<int32_t>((g_random_state >> 16) & 0x7FFF);
}

const ImageBitmapCallbacks* BitmapCallbacks() { return g_have_callbacks ? &g_callbacks : nullptr; }

const CallerJpegPalette& JpegCallerPalette() { return g_jpeg_palette; }

ResourceData FindImageResource(const char16_t* name, const char16_t* type) {
  if (!name || !type) return {};
  auto it = Resources().find({ResourceKey(name), ResourceKey(type)});
  return it == Resources().end() ? ResourceData{} : it->second;
}

}  // namespace imagelib

extern "C" {

void ImageSetBitmapCallbacks(const ImageBitmapCallbacks* callbacks) {
  using imagelib::g_callbacks;
  // The flag is cleared first, so a rejected table leaves no callbacks installed, not even earlier
  // ones.
  imagelib::g_have_callbacks = false;
  // The size field must match this build's struct exactly; the table is then copied only when all
  // six functions are present.
  if (!callbacks || callbacks->size != sizeof(ImageBitmapCallbacks)) return;
  if (!callbacks->QueryBitmapSize || !callbacks->ReadBitmapBits || !callbacks->CreateBitmapFromDib ||
      !callbacks->CreateBitmap || !callbacks->SetBitmapBits || !callbacks->DeleteBitmap)
    return;
  g_callbacks = *callbacks;
  imagelib::g_have_callbacks = true;
}

// Depths of 4 or less become 4, 5 to 8 become 8, and anything larger becomes 16; for example, 24
// gives 16.
void ImageSetDisplayDepth(int32_t depth) { imagelib::g_display_depth = depth <= 4 ? 4 : depth <= 8 ? 8 : 16; }

int32_t ImageGetDisplayDepth(void) { return imagelib::g_display_depth; }

void ImageSeedRandom(uint32_t seed) {
  imagelib::g_random_state = seed;
  imagelib::ResetNoiseTable();
}

void ImageRegisterResource(const char16_t* name, const char16_t* type, const void* data, size_t size) {
  if (!name || !type) return;
  auto key = std::make_pair(imagelib::ResourceKey(name), imagelib::ResourceKey(type));
  // Null data or a zero size removes any entry under that key; otherwise the pointer is stored,
  // replacing an earlier entry.
  if (!data || size == 0) {
    imagelib::Resources().erase(key);
    return;
  }
  imagelib::Resources()[key] = imagelib::ResourceData{data, size};
}

void SetImagePalette(int32_t count, const int32_t* rgb_triples) {
  auto& palette = imagelib::g_jpeg_palette;
  // A negative count or null triples empty the palette, and counts above 256 are clipped. Each
  // component keeps only its low 8 bits, so 300 becomes 44.
  if (count < 0 || !rgb_triples) count = 0;
  if (count > 256) count = 256;
  palette.count = count;
  for (int32_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) palette.rgb[i][c] = static_cast<uint8_t>(rgb_triples[i * 3 + c]);
}

}  // extern "C"
