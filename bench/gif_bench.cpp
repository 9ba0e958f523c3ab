// GIF decoding by the library against giflib on the same files held in memory. The files are
// written once by giflib's encoder: a photo-like picture in 256 colours, flat graphics in 16
// colours, an interlaced picture in 64 colours and a 12-frame animation. Throughput is counted
// in decoded pixels; the library's figure includes its whole load (stream copy, DIB, palette).
//
// GIF encoding by the library's encoder against giflib's EGifPutLine on the same indices, both
// into memory; the counter "bytes" is the size of the whole file each would write.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "imagelib.h"
#include "imagelib/GifFileWriter.h"
#include "imagelib/GifLzwEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Picture {
  int width, height;
  Bytes pixels;
};

int WriteToMemory(GifFileType* gif, const GifByteType* data, int count) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + count);
  return count;
}

Bytes Encode(const std::vector<Picture>& frames, int colourBits, bool interlace) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToMemory, &error);
  std::vector<GifColorType> colours(size_t{1} << colourBits);
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = GifColorType{uint8_t(i * 37), uint8_t(255 - i * 11), uint8_t(i * 5)};
  ColorMapObject* map = GifMakeMapObject(1 << colourBits, colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, frames[0].width, frames[0].height, colourBits, 0, map);
  for (const Picture& frame : frames) {
    EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, interlace, nullptr);
    std::vector<GifPixelType> row(static_cast<size_t>(frame.width));
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlace ? 4 : 1); ++pass)
      for (int y = interlace ? kStart[pass] : 0; y < frame.height; y += interlace ? kStep[pass] : 1) {
        std::memcpy(row.data(), frame.pixels.data() + size_t(y) * size_t(frame.width), row.size());
        EGifPutLine(gif, row.data(), frame.width);
      }
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

Picture Photo(int width, int height, int colours, uint32_t seed) {
  std::mt19937 rng(seed);
  Picture p{width, height, Bytes(size_t(width) * size_t(height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[size_t(y) * size_t(width) + size_t(x)] =
          uint8_t(((x / 3 + y / 5 + int(rng() % 4)) ^ (x * y / 97)) % colours);
  return p;
}

Picture Flat(int width, int height, int colours) {
  Picture p{width, height, Bytes(size_t(width) * size_t(height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t((x / 64 + y / 48) % colours);
  return p;
}

struct Corpus {
  Bytes photo = Encode({Photo(800, 600, 256, 1)}, 8, false);
  Bytes flat = Encode({Flat(1024, 768, 16)}, 4, false);
  Bytes interlaced = Encode({Photo(640, 480, 64, 2)}, 6, true);
  Bytes animation = [] {
    std::vector<Picture> frames;
    for (int i = 0; i < 12; ++i) frames.push_back(Photo(320, 240, 128, uint32_t(10 + i)));
    return Encode(frames, 7, false);
  }();
  const Bytes& Get(int which) const {
    switch (which) {
      case 0: return photo;
      case 1: return flat;
      case 2: return interlaced;
      default: return animation;
    }
  }
};

const Corpus& TheCorpus() {
  static const Corpus corpus;
  return corpus;
}

const char* kNames[] = {"photo800x600_256", "flat1024x768_16", "interlaced640x480_64", "anim12x320x240_128"};

int GiflibRead(GifFileType* gif, GifByteType* out, int count) {
  auto* input = static_cast<std::pair<const Bytes*, size_t>*>(gif->UserData);
  const size_t n = std::min(size_t(count), input->first->size() - input->second);
  std::memcpy(out, input->first->data() + input->second, n);
  input->second += n;
  return int(n);
}

void Giflib(benchmark::State& state) {
  const Bytes& data = TheCorpus().Get(int(state.range(0)));
  int64_t pixels = 0;
  for (auto _ : state) {
    std::pair<const Bytes*, size_t> input{&data, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, GiflibRead, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) state.SkipWithError("giflib failed");
    for (int i = 0; gif && i < gif->ImageCount; ++i)
      pixels += int64_t(gif->SavedImages[i].ImageDesc.Width) * gif->SavedImages[i].ImageDesc.Height;
    benchmark::DoNotOptimize(gif->SavedImages[0].RasterBits[0]);
    DGifCloseFile(gif, &error);
  }
  state.SetItemsProcessed(pixels);
  state.SetLabel(kNames[state.range(0)]);
}

void Library(benchmark::State& state) {
  const int which = int(state.range(0));
  const Bytes& data = TheCorpus().Get(which);
  int64_t pixels = 0;
  for (auto _ : state) {
    HGLOBAL dib = nullptr, palette = nullptr, records = nullptr;
    uint32_t options = 0;
    if (which == 3) {
      if (ImageLoadGIFAnimation(nullptr, data.data(), uint32_t(data.size()), &dib, &palette, &records, &options) !=
          IMAGE_FINISHED)
        state.SkipWithError("load failed");
      for (auto* r = static_cast<GifBlockRecord*>(ImageGlobalLock(records)); r && r->kind; ++r) {
        if (r->kind == 44) pixels += int64_t(r->width) * r->height;
        ImageGlobalFree(r->dib);
        ImageGlobalFree(r->logPalette);
      }
      ImageGlobalFree(records);
    } else {
      if (ImageLoadFile(nullptr, data.data(), uint32_t(data.size()), &dib, &palette, &options) != IMAGE_FINISHED)
        state.SkipWithError("load failed");
      const auto* header = static_cast<const BITMAPINFOHEADER*>(ImageGlobalLock(dib));
      pixels += int64_t(header->biWidth) * header->biHeight;
      ImageGlobalUnlock(dib);
    }
    ImageLoadCleanup(&dib, &palette);
  }
  state.SetItemsProcessed(pixels);
  state.SetLabel(kNames[which]);
}

BENCHMARK(Giflib)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(Library)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// ---- Encoding ----

Picture Noise(int width, int height, int colours, uint32_t seed) {
  std::mt19937 rng(seed);
  Picture p{width, height, Bytes(size_t(width) * size_t(height))};
  for (auto& v : p.pixels) v = uint8_t(rng() % unsigned(colours));
  return p;
}

Picture Text(int width, int height) {
  Picture p{width, height, Bytes(size_t(width) * size_t(height))};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels[size_t(y) * size_t(width) + size_t(x)] = uint8_t((y % 16 < 11 && (x * 7 + y * 3) % 13 < 4) ? 1 : 0);
  return p;
}

struct EncodeInput {
  Picture picture;
  int bits;
  const char* name;
};

const EncodeInput& EncodeCase(int which) {
  static const EncodeInput inputs[] = {
      {Photo(800, 600, 256, 1), 8, "photo800x600_256"},
      {Flat(1024, 768, 16), 4, "flat1024x768_16"},
      {Noise(512, 512, 256, 5), 8, "noise512x512_256"},
      {Text(1024, 768), 1, "text1024x768_2"},
  };
  return inputs[which];
}

void GiflibEncode(benchmark::State& state) {
  const EncodeInput& input = EncodeCase(int(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    const Bytes out = Encode({input.picture}, input.bits, false);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(input.picture.pixels.size()));
  state.counters["bytes"] = double(bytes);
  state.SetLabel(input.name);
}

void LibraryEncode(benchmark::State& state) {
  const EncodeInput& input = EncodeCase(int(state.range(0)));
  const Picture& p = input.picture;
  RGBQUAD colours[256] = {};
  auto encoder = std::make_unique<imagelib::GifLzwEncoder>();
  size_t bytes = 0;
  for (auto _ : state) {
    // The same file the writer makes: header, descriptor, code size, data, trailer.
    Bytes out = imagelib::GifFileHeader(p.width, p.height, input.bits, colours);
    out.insert(out.end(), {0x2C, 0, 0, 0, 0, uint8_t(p.width), uint8_t(p.width >> 8), uint8_t(p.height),
                           uint8_t(p.height >> 8), uint8_t(input.bits - 1), uint8_t(input.bits == 1 ? 2 : input.bits)});
    encoder->Start(input.bits == 1 ? 2 : input.bits, [&out](const uint8_t* data, size_t size) {
      out.insert(out.end(), data, data + size);
      return true;
    });
    for (uint8_t v : p.pixels) encoder->Put(v);
    encoder->Finish();
    out.push_back(0x3B);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(p.pixels.size()));
  state.counters["bytes"] = double(bytes);
  state.SetLabel(input.name);
}

BENCHMARK(GiflibEncode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(LibraryEncode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace
