/*
 * Serves the image library's bitmap callbacks with Bitmap objects, where a handle is the Bitmap
 * pointer itself, cast. A process-wide registry, guarded by a mutex, records the bitmaps the
 * bridge created and whether each is a monochrome mask; a handle missing from it is treated as a
 * colour picture that its caller keeps. CreateBitmap and CreateBitmapFromDib add entries, while
 * DeleteBitmap and TakeImageBitmap remove them. ReadBitmapBits converts pixels into bottom-up DIB
 * rows, and SetBitmapBits decodes device-format rows back into pixels. InstallImageBitmapCallbacks
 * gives the library the table of these functions.
 */
#include "platform/win/ImageBitmapBridge.h"

#include "platform/win/Dib.h"

#include "imagelib.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// The only two colours SetBitmapBits writes into a mask, in the 0xAARRGGBB layout that WriteRow
// unpacks, with the alpha byte opaque.
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// A registry entry: it keeps the bitmap alive, and monochrome is true only for bitmaps made at 1
// bit per pixel.
struct OwnedBitmap {
  std::unique_ptr<Bitmap> bitmap;
  bool monochrome = false;
};

// The bitmaps the library has made and not deleted. Handles not found here are the host's.
struct Registry {
  std::mutex mutex;
  // Keyed by the raw pointer, which is also the handle value.
  std::unordered_map<const Bitmap*, OwnedBitmap> owned;
};

Registry& Bitmaps() {
  // Never destroyed, so that handles freed by other objects at exit still find it.
  static auto* registry = new Registry;
  return *registry;
}

// Conversion in either direction is a pure cast with no lookup, so it gives a pointer for owned
// and unowned handles alike.
Bitmap* PictureOf(HBITMAP handle) { return reinterpret_cast<Bitmap*>(handle); }
HBITMAP HandleOf(Bitmap* bitmap) { return reinterpret_cast<HBITMAP>(bitmap); }

// False both for handles not in the registry and for owned colour bitmaps.
bool IsMonochrome(const Bitmap* bitmap) {
  Registry& registry = Bitmaps();
  std::lock_guard lock(registry.mutex);
  auto it = registry.owned.find(bitmap);
  return it != registry.owned.end() && it->second.monochrome;
}

// Monochrome device bitmaps have rows padded to 16 bits; colour ones are 32 bits a pixel.
std::size_t RowBytes(int width, bool monochrome) {
  // Example: width 20 gives (20 + 15) / 16 * 2 = 4 bytes as a mask and 20 * 4 = 80 bytes in
  // colour.
  return monochrome ? (static_cast<std::size_t>(width) + 15) / 16 * 2 : static_cast<std::size_t>(width) * 4;
}

bool ValidDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

// The registry takes ownership; the returned handle stays valid until DeleteBitmap or
// TakeImageBitmap removes the entry.
HBITMAP Register(std::unique_ptr<Bitmap> bitmap, bool monochrome) {
  Bitmap* raw = bitmap.get();
  Registry& registry = Bitmaps();
  std::lock_guard lock(registry.mutex);
  registry.owned[raw] = OwnedBitmap{std::move(bitmap), monochrome};
  return HandleOf(raw);
}

// Returns 0 for a null or empty picture. Each output pointer may be null and is then skipped.
// Colour bitmaps report 32 bits whatever depth they were created at.
int32_t QueryBitmapSize(HBITMAP handle, int32_t* width, int32_t* height, int32_t* bits_per_pixel, int32_t* row_bytes) {
  const Bitmap* bitmap = PictureOf(handle);
  if (!bitmap || bitmap->IsEmpty()) return 0;
  const bool monochrome = IsMonochrome(bitmap);
  if (width) *width = bitmap->Width();
  if (height) *height = bitmap->Height();
  if (bits_per_pixel) *bits_per_pixel = monochrome ? 1 : 32;
  if (row_bytes) *row_bytes = static_cast<int32_t>(RowBytes(bitmap->Width(), monochrome));
  return 1;
}

// Maps colours to the nearest entry of a DIB colour table, remembering the answers.
class ColourTable {
 public:
  // Reads biClrUsed entries when that is nonzero and below 2^bits, otherwise 2^bits. For example,
  // 8 bits with biClrUsed 16 reads 16 entries, and biClrUsed 0 reads 256.
  ColourTable(const BITMAPINFO& info, int bits) {
    const std::uint32_t full = 1u << bits;
    const std::uint32_t used = info.bmiHeader.biClrUsed;
    const std::uint32_t count = used && used < full ? used : full;
    for (std::uint32_t i = 0; i < count; ++i) {
      const RGBQUAD& q = info.bmiColors[i];
      colours_.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue});
    }
  }

  // Looks up colours by squared RGB distance and caches the result on RGB alone, so pixels
  // differing only in alpha share an answer. The strict comparison gives ties to the lower index.
  // With a black and white table, (200,200,200) scores 120000 against 9075 and maps to 1.
  std::uint8_t IndexOf(std::uint32_t pixel) {
    const std::uint32_t key = pixel & 0xFFFFFFu;
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    std::uint8_t best = 0;
    long best_distance = -1;
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      const long dr = r - colours_[i][0], dg = g - colours_[i][1], db = b - colours_[i][2];
      const long distance = dr * dr + dg * dg + db * db;
      if (best_distance < 0 || distance < best_distance) {
        best_distance = distance;
        best = static_cast<std::uint8_t>(i);
      }
    }
    cache_.emplace(key, best);
    return best;
  }

 private:
  std::vector<std::array<int, 3>> colours_;
  std::unordered_map<std::uint32_t, std::uint8_t> cache_;
};

// One row of the picture (y from the top; rows outside it give zeros) in a DIB row's layout.
void WriteRow(const Bitmap& bitmap, int y, int width, int bits, ColourTable& table, std::uint8_t* out,
              std::size_t stride) {
  // The 1- and 4-bit cases OR bits into place, so the row must start at zero; this also zeroes the
  // padding and any columns past the picture.
  std::memset(out, 0, stride);
  if (y < 0 || y >= bitmap.Height()) return;
  const int shown = std::min(width, bitmap.Width());
  for (int x = 0; x < shown; ++x) {
    const std::uint32_t p = bitmap.Pixel(x, y);
    const auto r = static_cast<std::uint8_t>(p >> 16), g = static_cast<std::uint8_t>(p >> 8),
               b = static_cast<std::uint8_t>(p);
    switch (bits) {
      // The leftmost pixel goes in the high bit. For example, x = 10 lands in byte 1 at shift 5.
      case 1: out[x >> 3] |= static_cast<std::uint8_t>((table.IndexOf(p) & 1) << (7 - (x & 7))); break;
      // An even x fills the high nibble and an odd x the low one.
      case 4: out[x >> 1] |= static_cast<std::uint8_t>((table.IndexOf(p) & 0xF) << ((x & 1) ? 0 : 4)); break;
      case 8: out[x] = table.IndexOf(p); break;
      case 16: {
        // Packs 5 bits per channel with the top bit clear, then stores the low byte first. For
        // example, r=255, g=0, b=8 gives 0x7C01, stored as 01 7C.
        const auto v = static_cast<std::uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        out[2 * x] = static_cast<std::uint8_t>(v);
        out[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
      }
      case 24:
        out[3 * x] = b;
        out[3 * x + 1] = g;
        out[3 * x + 2] = r;
        break;
      case 32:
        out[4 * x] = b;
        out[4 * x + 1] = g;
        out[4 * x + 2] = r;
        out[4 * x + 3] = static_cast<std::uint8_t>(p >> 24);
        break;
    }
  }
}

// Ignores the DC and palette arguments. It accepts only uncompressed, bottom-up (positive height)
// layouts, counts start from the bottom scan line, and writes the rows back to back at DIB stride.
// The return value is the number of rows written.
int32_t ReadBitmapBits(HDC, HBITMAP handle, HPALETTE, uint32_t start, uint32_t lines, void* bits,
                       const BITMAPINFO* info) {
  const Bitmap* bitmap = PictureOf(handle);
  if (!bitmap || !bits || !info) return 0;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biWidth <= 0 || h.biWidth > kMaxBitmapSide || h.biHeight <= 0 || h.biHeight > kMaxBitmapSide) return 0;
  if (!ValidDepth(h.biBitCount) || h.biCompression != BI_RGB) return 0;
  const auto height = static_cast<uint32_t>(h.biHeight);
  if (start >= height) return 0;
  const uint32_t count = std::min(lines, height - start);
  const std::size_t stride = DibStride(h.biWidth, h.biBitCount);
  ColourTable table(*info, h.biBitCount <= 8 ? h.biBitCount : 0);
  auto* out = static_cast<std::uint8_t*>(bits);
  // Rows are counted from the bottom of the DIB, whose top row is the picture's top row.
  for (uint32_t i = 0; i < count; ++i) {
    // Example: a DIB of height 100 over an 80-row picture maps i = 0 at start 0 to y = 99, which
    // WriteRow leaves as a zero row.
    const int y = static_cast<int>(height - 1 - (start + i));
    WriteRow(*bitmap, y, h.biWidth, h.biBitCount, table, out + stride * i, stride);
  }
  return static_cast<int32_t>(count);
}

// Copies the first kDibBitsOffset bytes of info as they stand, then the pixel bits, into one
// buffer for Bitmap::FromDib. The result is registered as colour even when the DIB has 1 bit per
// pixel. Negative heights (top-down) are accepted.
HBITMAP CreateBitmapFromDib(HDC, const BITMAPINFO* info, const void* bits) {
  if (!info || !bits) return nullptr;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Example: biHeight -50 gives 50 rows.
  const int64_t rows = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
  if (h.biWidth <= 0 || h.biWidth > kMaxBitmapSide || rows <= 0 || rows > kMaxBitmapSide) return nullptr;
  if (!ValidDepth(h.biBitCount)) return nullptr;
  // bits must hold this many bytes, since they are all copied.
  const std::size_t bytes = DibStride(h.biWidth, h.biBitCount) * static_cast<std::size_t>(rows);
  std::vector<std::uint8_t> packed(kDibBitsOffset + bytes);
  std::memcpy(packed.data(), info, kDibBitsOffset);
  std::memcpy(packed.data() + kDibBitsOffset, bits, bytes);
  auto picture = Bitmap::FromDib(packed);
  if (!picture) return nullptr;
  return Register(std::make_unique<Bitmap>(std::move(*picture)), false);
}

// Only a depth of 1 makes a mask; every other valid depth makes a 32-bit colour bitmap.
HBITMAP CreateBitmap(int32_t width, int32_t height, int32_t bits_per_pixel) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return nullptr;
  if (!ValidDepth(bits_per_pixel)) return nullptr;
  auto bitmap = std::make_unique<Bitmap>(width, height);  // opaque black: all bits zero
  if (bitmap->IsEmpty()) return nullptr;
  return Register(std::move(bitmap), bits_per_pixel == 1);
}

// Consumes at most one picture's worth of bytes and returns the count used.
int32_t SetBitmapBits(HBITMAP handle, size_t bytes, const void* bits) {
  Bitmap* bitmap = PictureOf(handle);
  if (!bitmap || !bits || bitmap->IsEmpty()) return 0;
  const bool monochrome = IsMonochrome(bitmap);
  const int width = bitmap->Width();
  const std::size_t row_bytes = RowBytes(width, monochrome);
  const std::size_t total = row_bytes * static_cast<std::size_t>(bitmap->Height());
  std::size_t n = std::min(bytes, total);
  const auto* in = static_cast<const std::uint8_t*>(bits);
  if (monochrome) {
    for (std::size_t i = 0; i < n; ++i) {
      // Example: width 20 gives 4-byte rows, so byte 5 is row 1 covering pixels 8 to 15. Byte 6
      // covers only pixels 16 to 19, and byte 7 is padding that sets nothing.
      const int y = static_cast<int>(i / row_bytes);
      const int x0 = static_cast<int>(i % row_bytes) * 8;
      for (int k = 0; k < 8 && x0 + k < width; ++k)
        bitmap->SetPixel(x0 + k, y, (in[i] >> (7 - k)) & 1 ? kWhite : kBlack);
    }
  } else {
    // Example: 10 bytes shrink to 8, which is two pixels.
    n -= n % 4;  // whole pixels only
    for (std::size_t i = 0; i < n; i += 4) {
      const std::size_t pixel = i / 4;
      // The bytes come as B, G, R; the fourth byte is ignored and the alpha is forced opaque
      // through kBlack.
      const std::uint32_t colour = static_cast<std::uint32_t>(in[i]) | (static_cast<std::uint32_t>(in[i + 1]) << 8) |
                                   (static_cast<std::uint32_t>(in[i + 2]) << 16);
      // Colour rows have no padding, so the pixel index maps straight to x and y.
      bitmap->SetPixel(static_cast<int>(pixel % width), static_cast<int>(pixel / width), kBlack | colour);
    }
  }
  return static_cast<int32_t>(std::min<std::size_t>(n, INT32_MAX));
}

// The returned pointer is discarded, which destroys an owned bitmap; an unowned handle finds no
// entry and nothing happens.
void DeleteBitmap(HBITMAP handle) { TakeImageBitmap(handle); }

// Aggregate initialisation, so the function order must follow the fields of ImageBitmapCallbacks.
const ImageBitmapCallbacks kCallbacks = {
    sizeof(ImageBitmapCallbacks),
    QueryBitmapSize,
    ReadBitmapBits,
    CreateBitmapFromDib,
    CreateBitmap,
    SetBitmapBits,
    DeleteBitmap,
};

}  // namespace

// Nothing is registered, so the caller keeps ownership and the library's delete leaves the picture
// alone.
ImageBitmapHandle ToImageBitmap(Bitmap* bitmap) { return HandleOf(bitmap); }

Bitmap* FromImageBitmap(ImageBitmapHandle bitmap) { return PictureOf(bitmap); }

bool IsMonochromeImageBitmap(ImageBitmapHandle bitmap) { return bitmap && IsMonochrome(PictureOf(bitmap)); }

// After the entry is erased the handle counts as unowned, so a second call returns nullptr.
std::unique_ptr<Bitmap> TakeImageBitmap(ImageBitmapHandle bitmap) {
  if (!bitmap) return nullptr;
  Registry& registry = Bitmaps();
  std::lock_guard lock(registry.mutex);
  auto it = registry.owned.find(PictureOf(bitmap));
  if (it == registry.owned.end()) return nullptr;
  std::unique_ptr<Bitmap> out = std::move(it->second.bitmap);
  registry.owned.erase(it);
  return out;
}

const ImageBitmapCallbacks& ImageBitmapCallbackTable() { return kCallbacks; }

void InstallImageBitmapCallbacks() { ImageSetBitmapCallbacks(&kCallbacks); }

}  // namespace platform
