// Helpers of the GIF export tests: stand-in host bitmaps behind the library's bitmap callbacks,
// a palette whose colours reduce to known indices, giflib's view of a written file, and our
// reader's animation records.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImageLeakCheck.h"
#include "ImageTestSupport.h"
#include "imagelib.h"

namespace gifexport {

using imagetest::Bytes;

// A picture of 0xRRGGBB pixels, top row first.
struct StandInBitmap {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  HBITMAP Handle() { return reinterpret_cast<HBITMAP>(this); }
};

// Installs callbacks that serve StandInBitmap handles for as long as it lives.
class StandInBitmaps {
 public:
  StandInBitmaps() {
    ImageBitmapCallbacks table{};
    table.size = sizeof table;
    table.QueryBitmapSize = [](HBITMAP b, int32_t* w, int32_t* h, int32_t* bits, int32_t* row) -> int32_t {
      const auto* p = reinterpret_cast<const StandInBitmap*>(b);
      if (!p) return 0;
      *w = p->width;
      *h = p->height;
      *bits = 32;
      *row = p->width * 4;
      return 1;
    };
    table.ReadBitmapBits = [](HDC, HBITMAP b, HPALETTE palette, uint32_t start, uint32_t lines, void* bits,
                              const BITMAPINFO* info) -> int32_t {
      const auto* p = reinterpret_cast<const StandInBitmap*>(b);
      Palettes().push_back(palette);
      if (!p || p->width == kUnreadable || info->bmiHeader.biBitCount != 24) return 0;
      const int32_t width = info->bmiHeader.biWidth, height = info->bmiHeader.biHeight;
      const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
      auto* out = static_cast<uint8_t*>(bits);
      uint32_t done = 0;
      for (uint32_t i = 0; i < lines && start + i < uint32_t(height); ++i, ++done) {
        const int32_t y = height - 1 - int32_t(start + i);  // from the top
        uint8_t* row = out + stride * i;
        for (int32_t x = 0; x < width; ++x) {
          const uint32_t c = (x < p->width && y < p->height) ? p->pixels[size_t(y) * size_t(p->width) + size_t(x)] : 0;
          row[3 * x] = uint8_t(c);
          row[3 * x + 1] = uint8_t(c >> 8);
          row[3 * x + 2] = uint8_t(c >> 16);
        }
      }
      return int32_t(done);
    };
    table.CreateBitmapFromDib = [](HDC, const BITMAPINFO*, const void*) -> HBITMAP { return nullptr; };
    table.CreateBitmap = [](int32_t, int32_t, int32_t) -> HBITMAP { return nullptr; };
    table.SetBitmapBits = [](HBITMAP, size_t, const void*) -> int32_t { return 0; };
    table.DeleteBitmap = [](HBITMAP) {};
    ImageSetBitmapCallbacks(&table);
    Palettes().clear();
  }
  ~StandInBitmaps() { ImageSetBitmapCallbacks(nullptr); }
  StandInBitmaps(const StandInBitmaps&) = delete;
  StandInBitmaps& operator=(const StandInBitmaps&) = delete;

  // A bitmap of this width answers its size but cannot be read.
  static constexpr int32_t kUnreadable = 7777;
  // The palette handle of every read, in order.
  static std::vector<HPALETTE>& Palettes() {
    static std::vector<HPALETTE> seen;
    return seen;
  }
};

// 256 distinct colours: entry i has red i, so a pixel of entry i's colour reduces to i.
inline std::vector<RGBQUAD> DistinctColours() {
  std::vector<RGBQUAD> colours(256);
  for (int i = 0; i < 256; ++i) colours[size_t(i)] = RGBQUAD{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i), 0};
  return colours;
}

inline uint32_t ColourOf(const RGBQUAD& q) { return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue; }

// A bitmap drawn in the given colours and the indices it should reduce to, top-down.
struct Drawn {
  StandInBitmap bitmap;
  Bytes indices;
};

inline Drawn Draw(int32_t width, int32_t height, const std::vector<RGBQUAD>& colours, int seed) {
  Drawn d;
  d.bitmap.width = width;
  d.bitmap.height = height;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const auto index = uint8_t((x / 4 + y / 3 + seed * 17 + (x * y * (seed + 1)) % 5) % 256);
      d.indices.push_back(index);
      d.bitmap.pixels.push_back(ColourOf(colours[index]));
    }
  return d;
}

inline std::string TempPath(const std::string& name) { return std::string(std::getenv("HOME")) + "/" + name; }
inline std::u16string U16(const std::string& s) { return imagetest::ToU16(s); }

// A file as giflib reads it, closed on destruction.
class Giflib {
 public:
  explicit Giflib(const std::string& path) {
    int error = 0;
    gif_ = DGifOpenFileName(path.c_str(), &error);
    ok_ = gif_ && DGifSlurp(gif_) == GIF_OK;
  }
  ~Giflib() {
    int error = 0;
    if (gif_) DGifCloseFile(gif_, &error);
  }
  Giflib(const Giflib&) = delete;
  Giflib& operator=(const Giflib&) = delete;
  bool Ok() const { return ok_; }
  const GifFileType& File() const { return *gif_; }
  int Count() const { return ok_ ? gif_->ImageCount : 0; }
  Bytes Indices(int image) const {
    const SavedImage& s = gif_->SavedImages[image];
    return Bytes(s.RasterBits, s.RasterBits + size_t(s.ImageDesc.Width) * size_t(s.ImageDesc.Height));
  }
  GraphicsControlBlock Control(int image) const {
    GraphicsControlBlock gcb{};
    DGifSavedExtensionToGCB(gif_, image, &gcb);
    return gcb;
  }

 private:
  GifFileType* gif_ = nullptr;
  bool ok_ = false;
};

// The fields of one animation frame a test chooses; RecordOf makes the writer's record.
struct FrameSpec {
  int32_t width, height, left, top, delay;
  bool transparent;
  int32_t transparentIndex;
  bool restore, userInput, leave;
};

inline GifBlockRecord RecordOf(const FrameSpec& f, StandInBitmap& bitmap) {
  GifBlockRecord r{};
  r.width = f.width;
  r.height = f.height;
  r.left = f.left;
  r.top = f.top;
  r.delay = f.delay;
  r.transparent = f.transparent;
  r.transparentIndex = f.transparentIndex;
  r.restoreToBackground = f.restore;
  r.userInput = f.userInput;
  r.leaveInPlace = f.leave;
  r.bitmap = bitmap.Handle();
  return r;
}

// Stand-in host bitmaps and 256 distinct colours, with the leak check after each test.
class StandInBitmapTest : public ImageLeakCheck {
 protected:
  StandInBitmaps services_;
  std::vector<RGBQUAD> colours_ = DistinctColours();
};

// Our reader's animation records, with each image's indices.
struct Animation {
  int32_t answer = 0;
  std::vector<GifBlockRecord> records;
  std::vector<Bytes> frames;  // one per record of kind 44
};

inline Animation ReadAnimation(const std::string& path) {
  Animation a;
  HGLOBAL dib = nullptr, palette = nullptr, list = nullptr;
  uint32_t options = 0;
  a.answer = ImageLoadGIFAnimation(U16(path).c_str(), nullptr, 0, &dib, &palette, &list, &options);
  for (auto* r = static_cast<GifBlockRecord*>(ImageGlobalLock(list)); r && r->kind; ++r) {
    a.records.push_back(*r);
    if (r->kind == 44) a.frames.push_back(imagetest::DibIndices(r->dib));
    ImageGlobalFree(r->dib);
    ImageGlobalFree(r->logPalette);
  }
  if (list) {
    ImageGlobalUnlock(list);
    ImageGlobalFree(list);
  }
  ImageLoadCleanup(&dib, &palette);
  return a;
}

}  // namespace gifexport
