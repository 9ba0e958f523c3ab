// GIF decoding and encoding, the library side by side with giflib on the same data in memory.
// The sides run in interleaved rounds (bench/Interleaved.h), timed by CPU time, and each case
// checks before it is timed that both give the same result.
//
// Decoding: files written once by giflib's encoder: a photo-like picture in 256 colours, flat
// graphics in 16 colours, an interlaced picture in 64 colours and a 12-frame animation. Both
// sides do the same work, and say so in their label: from the file in memory to a fresh zeroed
// DIB per image (the 256-colour header, 8-bit indices in rows bottom-up, padded to four bytes)
// and a LOGPALETTE of its colours. The stills are loaded as the player loads a picture
// (ImageLoadFile: the first image only); the animation as it loads an animation
// (ImageLoadGIFAnimation: every image, and the file's blocks as records). giflib reads through
// its low-level calls (DGifGetLine row by row into the DIB, interlaced rows to their places).
// What the library does beyond that is part of its load and is said in the label: a still's
// block is zeroed with room for 24-bit rows; the animation call copies the file and also hands
// back a blank result the size of the largest image.
//
// Encoding: the same indices into a whole GIF file in memory (header, colour table, image
// descriptor, LZW data in sub-blocks, trailer) by the library's encoder and by giflib's
// EGifPutLine, each with a fresh encoder per file as the writers make one. giflib's side
// copies each row first, as EGifPutLine masks the row it is given in place. The counters
// "our_bytes" and "their_bytes" are the sizes of the files.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "Interleaved.h"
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

Bytes Encode(std::span<const Picture> frames, int colourBits, bool interlace) {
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
  Bytes photo = Encode(std::vector{Photo(800, 600, 256, 1)}, 8, false);
  Bytes flat = Encode(std::vector{Flat(1024, 768, 16)}, 4, false);
  Bytes interlaced = Encode(std::vector{Photo(640, 480, 64, 2)}, 6, true);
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
constexpr int kAnimation = 3;

// ---- Decoding ----

// One decoded image as both sides give it: the DIB and its palette; giflib's side says how
// many colours the file gave it (the rest of both tables are fillers).
struct Image {
  Bytes dib;
  Bytes palette;
  int colours = 0;
};

// The library's load; with `images`, what it gave is copied there.
bool LoadOurs(const Bytes& file, bool animation, std::vector<Image>* images = nullptr) {
  const auto keep = [images](HGLOBAL dib, HGLOBAL palette) {
    if (!images) return;
    const auto* d = static_cast<const uint8_t*>(ImageGlobalLock(dib));
    const auto* p = static_cast<const uint8_t*>(ImageGlobalLock(palette));
    images->push_back({Bytes(d, d + ImageGlobalSize(dib)), Bytes(p, p + ImageGlobalSize(palette))});
    ImageGlobalUnlock(dib);
    ImageGlobalUnlock(palette);
  };
  HGLOBAL dib = nullptr, palette = nullptr, records = nullptr;
  uint32_t options = 0;
  bool ok = false;
  if (animation) {
    ok = ImageLoadGIFAnimation(nullptr, file.data(), uint32_t(file.size()), &dib, &palette, &records, &options) ==
         IMAGE_FINISHED;
    for (auto* r = static_cast<GifBlockRecord*>(ImageGlobalLock(records)); r && r->kind; ++r) {
      if (r->kind == 44) keep(r->dib, r->logPalette);
      ImageGlobalFree(r->dib);
      ImageGlobalFree(r->logPalette);
    }
    ImageGlobalFree(records);
  } else {
    ok = ImageLoadFile(nullptr, file.data(), uint32_t(file.size()), &dib, &palette, &options) == IMAGE_FINISHED;
    if (ok) keep(dib, palette);
  }
  benchmark::DoNotOptimize(dib);
  ImageLoadCleanup(&dib, &palette);
  return ok;
}

int GiflibRead(GifFileType* gif, GifByteType* out, int count) {
  auto* input = static_cast<std::pair<const Bytes*, size_t>*>(gif->UserData);
  const size_t n = std::min(size_t(count), input->first->size() - input->second);
  std::memcpy(out, input->first->data() + input->second, n);
  input->second += n;
  return int(n);
}

struct FreeBlock {
  void operator()(void* block) const { std::free(block); }
};
using Block = std::unique_ptr<uint8_t, FreeBlock>;

Block Zeroed(size_t bytes) { return Block(static_cast<uint8_t*>(std::calloc(1, bytes))); }

// The image giflib stands at into a fresh DIB and palette, as the library makes them.
bool GiflibImage(GifFileType* gif, std::vector<Image>* images) {
  const GifImageDesc& desc = gif->Image;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  const size_t width = size_t(desc.Width), height = size_t(desc.Height), stride = (width + 3) & ~size_t{3};
  const size_t dib_bytes = IMAGELIB_DIB_BITS_OFFSET + stride * height;
  Block dib = Zeroed(dib_bytes), palette = Zeroed(IMAGELIB_PALETTE_BLOCK_SIZE);
  if (!dib || !palette) return false;
  auto* info = reinterpret_cast<BITMAPINFO*>(dib.get());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = desc.Width;
  info->bmiHeader.biHeight = desc.Height;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = 8;
  info->bmiHeader.biSizeImage = uint32_t(stride * height);
  auto* log = reinterpret_cast<LOGPALETTE*>(palette.get());
  log->palVersion = 0x300;
  log->palNumEntries = 256;
  for (int i = 0; map && i < map->ColorCount; ++i) {
    const GifColorType& c = map->Colors[i];
    info->bmiColors[i] = RGBQUAD{c.Blue, c.Green, c.Red, 0};
    log->palPalEntry[i] = PALETTEENTRY{c.Red, c.Green, c.Blue, 0};
  }
  static const size_t kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  uint8_t* rows = dib.get() + IMAGELIB_DIB_BITS_OFFSET;
  bool ok = true;
  for (int pass = 0; ok && pass < (desc.Interlace ? 4 : 1); ++pass)
    for (size_t y = desc.Interlace ? kStart[pass] : 0; ok && y < height; y += desc.Interlace ? kStep[pass] : 1)
      ok = DGifGetLine(gif, rows + (height - 1 - y) * stride, desc.Width) == GIF_OK;
  if (images)
    images->push_back({Bytes(dib.get(), dib.get() + dib_bytes),
                       Bytes(palette.get(), palette.get() + IMAGELIB_PALETTE_BLOCK_SIZE), map ? map->ColorCount : 0});
  benchmark::DoNotOptimize(dib.get());
  return ok;
}

// giflib's load: every extension read, and the first image (a still) or every image (an
// animation) decoded; with `images`, what it made is copied there.
bool LoadGiflib(const Bytes& file, bool animation, std::vector<Image>* images = nullptr) {
  std::pair<const Bytes*, size_t> input{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, GiflibRead, &error);
  if (!gif) return false;
  bool ok = true, done = false;
  while (ok && !done) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    ok = DGifGetRecordType(gif, &type) == GIF_OK;
    if (!ok) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* data = nullptr;
      ok = DGifGetExtension(gif, &code, &data) == GIF_OK;
      while (ok && data) ok = DGifGetExtensionNext(gif, &data) == GIF_OK;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      ok = DGifGetImageDesc(gif) == GIF_OK && GiflibImage(gif, images);
      done = !animation;
    } else if (type == TERMINATE_RECORD_TYPE) {
      done = true;
    }
  }
  DGifCloseFile(gif, &error);
  return ok;
}

// Whether both sides give the same images: the same header, rows and palette size, and the
// file's colours in the DIB and in the palette.
bool SameImages(const Bytes& file, bool animation) {
  std::vector<Image> ours, theirs;
  if (!LoadOurs(file, animation, &ours) || !LoadGiflib(file, animation, &theirs) || ours.size() != theirs.size())
    return false;
  for (size_t i = 0; i < ours.size(); ++i) {
    const Image &a = ours[i], &b = theirs[i];
    LOGPALETTE pa, pb;
    std::memcpy(&pa, a.palette.data(), sizeof pa);
    std::memcpy(&pb, b.palette.data(), sizeof pb);
    const size_t colours = size_t(b.colours);
    const size_t header = sizeof(BITMAPINFOHEADER), used = header + colours * sizeof(RGBQUAD);
    if (a.dib.size() < b.dib.size() || pa.palNumEntries != pb.palNumEntries ||
        std::memcmp(a.dib.data(), b.dib.data(), used) != 0 ||
        std::memcmp(a.dib.data() + IMAGELIB_DIB_BITS_OFFSET, b.dib.data() + IMAGELIB_DIB_BITS_OFFSET,
                    b.dib.size() - IMAGELIB_DIB_BITS_OFFSET) != 0 ||
        std::memcmp(pa.palPalEntry, pb.palPalEntry, colours * sizeof(PALETTEENTRY)) != 0)
      return false;
  }
  return true;
}

void BM_Decode(benchmark::State& state) {
  const int which = int(state.range(0));
  const Bytes& file = TheCorpus().Get(which);
  const bool animation = which == kAnimation;
  if (!SameImages(file, animation)) return state.SkipWithError("the library's images differ from giflib's");
  const std::string label =
      std::string(kNames[which]) + ": same work: file in memory to a fresh 8-bit DIB and palette per image" +
      (animation ? ", every image (ours also copies the file and makes a blank result the size of the largest)"
                 : ", first image (ours zeroes a block with room for 24-bit rows)");
  interleaved::Run(
      state, label, [&] { return LoadOurs(file, animation); }, [&] { return LoadGiflib(file, animation); });
}

BENCHMARK(BM_Decode)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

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

// The same file the library's writer makes: header, descriptor, code size, data, trailer.
Bytes EncodeOurs(const EncodeInput& input) {
  const Picture& p = input.picture;
  static const RGBQUAD colours[256] = {};
  Bytes out = imagelib::GifFileHeader(p.width, p.height, input.bits, colours);
  out.insert(out.end(), {0x2C, 0, 0, 0, 0, uint8_t(p.width), uint8_t(p.width >> 8), uint8_t(p.height),
                         uint8_t(p.height >> 8), uint8_t(input.bits - 1), uint8_t(input.bits == 1 ? 2 : input.bits)});
  auto encoder = std::make_unique<imagelib::GifLzwEncoder>();
  encoder->Start(input.bits == 1 ? 2 : input.bits, [&out](const uint8_t* data, size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  });
  for (uint8_t v : p.pixels) encoder->Put(v);
  encoder->Finish();
  out.push_back(0x3B);
  return out;
}

// Whether giflib reads the file back as the picture's indices.
bool DecodesTo(const Bytes& file, const Picture& p) {
  std::pair<const Bytes*, size_t> input{&file, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&input, GiflibRead, &error);
  if (!gif) return false;
  const bool same = DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1 &&
                    gif->SavedImages[0].ImageDesc.Width == p.width &&
                    gif->SavedImages[0].ImageDesc.Height == p.height &&
                    std::memcmp(gif->SavedImages[0].RasterBits, p.pixels.data(), p.pixels.size()) == 0;
  DGifCloseFile(gif, &error);
  return same;
}

void BM_Encode(benchmark::State& state) {
  const EncodeInput& input = EncodeCase(int(state.range(0)));
  const Bytes ours = EncodeOurs(input), theirs = Encode({&input.picture, 1}, input.bits, false);
  if (!DecodesTo(ours, input.picture) || !DecodesTo(theirs, input.picture))
    return state.SkipWithError("a written file does not decode to its picture");
  interleaved::Run(
      state,
      std::string(input.name) +
          ": same work: indices in memory to a whole GIF file in memory with a fresh encoder"
          " (giflib's side copies each row, which EGifPutLine masks in place)",
      [&] {
        const Bytes out = EncodeOurs(input);
        benchmark::DoNotOptimize(out.data());
        return !out.empty();
      },
      [&] {
        const Bytes out = Encode({&input.picture, 1}, input.bits, false);
        benchmark::DoNotOptimize(out.data());
        return !out.empty();
      });
  state.counters["our_bytes"] = double(ours.size());
  state.counters["their_bytes"] = double(theirs.size());
}

BENCHMARK(BM_Encode)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
