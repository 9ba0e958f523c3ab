// Feeds arbitrary bytes, as a file of any format, to the one-call loader that reads the
// caller's bytes where they lie, then hands the decoded picture to the bitmap functions
// (conversion, animation masks, rotation) over in-memory host bitmaps, and converts the same
// bytes as a web image from a file; checks that nothing is left behind.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imagelib.h"
#include "imagelib/GlobalMemory.h"
#include "imagelib/Pipeline.h"
#include "imagelib/TrackedMemory.h"

namespace {

// A host bitmap: top-down rows of its own row size.
struct HostBitmap {
  // bits is only ever 1 or 32. rowBytes pads 1-bit rows to 16-bit words and packs 32-bit rows
  // tightly.
  int32_t width = 0, height = 0, bits = 32, rowBytes = 0;
  std::vector<uint8_t> pixels;
};

// 1 << 22 pixels caps a 32-bit host bitmap at 16 MiB, however large a size the decoded header asks
// for.
constexpr int64_t kMaxHostPixels = int64_t{1} << 22;

HostBitmap* NewBitmap(int32_t width, int32_t height, int32_t bits) {
  // Zero or negative sizes, which include a negative DIB height, and sizes over the cap give null.
  // Each callback passes that null on as a failure.
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxHostPixels) return nullptr;
  auto* bitmap = new HostBitmap;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->bits = bits == 1 ? 1 : 32;
  // For example, width 17 at 1 bit gives (17 + 15) / 16 * 2 = 4 bytes per row, and at 32 bits it
  // gives 68.
  bitmap->rowBytes = bits == 1 ? (width + 15) / 16 * 2 : width * 4;
  bitmap->pixels.assign(size_t(bitmap->rowBytes) * size_t(height), 0);
  return bitmap;
}

// A handle is just the HostBitmap pointer, so a null handle stays null and every callback checks
// for it.
HostBitmap* Of(HBITMAP handle) { return reinterpret_cast<HostBitmap*>(handle); }

// The colour of a pixel of a packed DIB, as 0x00RRGGBB.
uint32_t DibPixel(const BITMAPINFO* info, const uint8_t* bits, int32_t x, int32_t y) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // DIB rows are padded to 4 bytes and stored bottom-up: width 5 at 4 bits gives (20 + 31) / 32 *
  // 4 = 4 bytes, and y = 0 reads the last row.
  const uint64_t stride = (uint64_t(h.biWidth) * h.biBitCount + 31) / 32 * 4;
  const uint8_t* row = bits + stride * uint64_t(h.biHeight - 1 - y);
  auto quad = [&](unsigned index) {
    // Masking the index with 0xFF keeps any palette index within 256 entries.
    const RGBQUAD& q = info->bmiColors[index & 0xFF];
    return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
  };
  // 1-bit pixels take the most significant bit first, and 4-bit pixels take the high nibble for
  // even x. 24- and 32-bit pixels are stored blue, green, red.
  switch (h.biBitCount) {
    case 1: return quad((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return quad(x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
    case 8: return quad(row[x]);
    case 24: return uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
    case 32: return uint32_t(row[x * 4 + 2]) << 16 | uint32_t(row[x * 4 + 1]) << 8 | row[x * 4];
    default: return 0;
  }
}

void InstallHostBitmaps() {
  ImageBitmapCallbacks table{};
  table.size = sizeof table;
  // Fails with 0 on a null handle; otherwise it fills all four outputs and returns 1.
  table.QueryBitmapSize = [](HBITMAP b, int32_t* w, int32_t* h, int32_t* bits, int32_t* row) -> int32_t {
    const HostBitmap* p = Of(b);
    if (!p) return 0;
    *w = p->width;
    *h = p->height;
    *bits = p->bits;
    *row = p->rowBytes;
    return 1;
  };
  table.ReadBitmapBits = [](HDC, HBITMAP b, HPALETTE, uint32_t start, uint32_t lines, void* bits,
                            const BITMAPINFO* info) -> int32_t {
    const HostBitmap* p = Of(b);
    const int32_t depth = info->bmiHeader.biBitCount;
    // Only 32-bit host bitmaps can be read, and only into 24- or 32-bit DIBs; every other request
    // returns 0 lines.
    if (!p || p->bits != 32 || (depth != 24 && depth != 32)) return 0;
    const int32_t width = info->bmiHeader.biWidth, height = info->bmiHeader.biHeight;
    const size_t bytes = size_t(depth / 8);
    const size_t stride = (size_t(width) * bytes + 3) / 4 * 4;
    auto* out = static_cast<uint8_t*>(bits);
    uint32_t done = 0;
    for (uint32_t i = 0; i < lines && start + i < uint32_t(height); ++i, ++done) {
      const int32_t y = height - 1 - int32_t(start + i);
      for (int32_t x = 0; x < width; ++x) {
        uint8_t* to = out + stride * i + size_t(x) * bytes;
        // DIB pixels that lie past the host bitmap's width or height are left as they were.
        if (x < p->width && y < p->height) std::memcpy(to, &p->pixels[size_t(y) * p->rowBytes + size_t(x) * 4], bytes);
      }
    }
    return int32_t(done);
  };
  // Always builds a 32-bit host bitmap, filling it pixel by pixel through DibPixel.
  table.CreateBitmapFromDib = [](HDC, const BITMAPINFO* info, const void* bits) -> HBITMAP {
    const BITMAPINFOHEADER& h = info->bmiHeader;
    HostBitmap* p = NewBitmap(h.biWidth, h.biHeight, 32);
    if (!p) return nullptr;
    for (int32_t y = 0; y < p->height; ++y)
      for (int32_t x = 0; x < p->width; ++x) {
        const uint32_t c = DibPixel(info, static_cast<const uint8_t*>(bits), x, y);
        std::memcpy(&p->pixels[size_t(y) * p->rowBytes + size_t(x) * 4], &c, 4);
      }
    return reinterpret_cast<HBITMAP>(p);
  };
  table.CreateBitmap = [](int32_t w, int32_t h, int32_t bits) -> HBITMAP {
    return reinterpret_cast<HBITMAP>(NewBitmap(w, h, bits));
  };
  table.SetBitmapBits = [](HBITMAP b, size_t bytes, const void* bits) -> int32_t {
    HostBitmap* p = Of(b);
    if (!p) return 0;
    // Copies no more than the bitmap's own buffer holds and reports how much it copied.
    const size_t n = std::min(bytes, p->pixels.size());
    std::memcpy(p->pixels.data(), bits, n);
    return int32_t(n);
  };
  // Bitmaps made by the callbacks come from new, so DeleteBitmap and the deletes further down free
  // them the same way; deleting null does nothing.
  table.DeleteBitmap = [](HBITMAP b) { delete Of(b); };
  ImageSetBitmapCallbacks(&table);
}

void CheckNothingLeft() {
  if (imagelib::LiveLoadCount() != 0 || imagelib::ImageBlockCount() != 0 || imagelib::GlobalBlockCount() != 0)
    std::abort();
}

// The bitmap functions on a decoded picture.
void RunBitmapFunctions(HGLOBAL dib, uint8_t control) {
  // The packed DIB begins with its BITMAPINFO, and its bits start at the fixed offset. The lock is
  // held until the unlock at the end.
  const auto* packed = static_cast<const uint8_t*>(ImageGlobalLock(dib));
  const auto* info = reinterpret_cast<const BITMAPINFO*>(packed);
  const uint8_t* bits = packed + IMAGELIB_DIB_BITS_OFFSET;
  uint32_t options = (control & 0x20) ? IMAGE_OPT_REDUCE : 0;
  HGLOBAL converted = nullptr, palette = nullptr;
  ConvertBitmapBits(nullptr, info, bits, &options, &converted, &palette);
  ImageLoadCleanup(&converted, &palette);
  HBITMAP image = nullptr, mask = nullptr;
  options = 0;
  // The transparent index is -1 when bit 0x40 is set, otherwise control % 16; control 0x23 gives
  // 3.
  CreateAnimationMaskImage(&image, &mask, (control & 0x40) ? -1 : control % 16, nullptr, info, bits, &options);
  if (image) {
    // The angle is (control * 7) % 360: control 200 gives 1400 % 360 = 320.
    HBITMAP turned = CreateRotatedImage(nullptr, image, (control * 7) % 360, control & 0x80);
    delete Of(turned);
  }
  delete Of(image);
  delete Of(mask);
  options = 0;
  delete Of(ConvertBitmapImage(nullptr, info, bits, &options));
  ImageGlobalUnlock(dib);
}

// A private folder for the run, removed at exit (the text outlives static destruction).
const std::string& Folder() {
  // The lambda runs once, so the folder is made, and its removal registered, only on the first
  // call.
  static const std::string* folder = [] {
    char pattern[] = "/tmp/image_calls_fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    auto* made = new std::string(pattern);
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return made;
  }();
  return *folder;
}

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Needs at least one file byte besides the control byte. Inputs over 1 MiB are skipped.
  if (size < 2 || size > (1u << 20)) return 0;
  // The comma expression installs the callbacks once per process.
  static const bool installed = (InstallHostBitmaps(), true);
  (void)installed;
  imagelib::SetMaxImageBytes(uint64_t{2} << 20);
  // The last byte chooses the options and what follows; the rest is the file.
  const uint8_t control = data[size - 1];
  --size;
  uint32_t options = (control & 1) ? IMAGE_OPT_TRANSPARENCY_MASK : 0;
  HGLOBAL dib = nullptr, palette = nullptr;
  // The one-call loader reads the data where they lie, without a copy.
  const int32_t answer = ImageLoadFile(nullptr, data, static_cast<uint32_t>(size), &dib, &palette, &options);
  // The bitmap functions run only on a load that finished with a DIB. Cleanup and the leak check
  // follow in every case.
  if (answer == IMAGE_FINISHED && dib) RunBitmapFunctions(dib, control);
  ImageLoadCleanup(&dib, &palette);
  CheckNothingLeft();

  if (control & 2) {
    const std::string input = Folder() + "/input";
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::u16string wideInput = Wide(input);
    std::u16string base = Wide(Folder() + "/web");
    // Eight NUL characters pad the base name, and the padded length is passed as the buffer size,
    // giving the converter room beyond the base name.
    base.resize(base.size() + 8, u'\0');
    ImageConvertWebImage(wideInput.c_str(), base.data(), base.size(), control & 4, 75);
    // Removes both outputs the conversion may write, so files do not pile up across runs.
    unlink((Folder() + "/web.gif").c_str());
    unlink((Folder() + "/web.jpg").c_str());
    CheckNothingLeft();
  }
  return 0;
}
