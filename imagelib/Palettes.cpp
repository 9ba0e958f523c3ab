// The fixed palettes and nearest-colour searches.
#include <array>

#include "ColourReduction.h"

namespace imagelib {
namespace {

// 7 red by 8 green by 4 blue levels give the 224 colours of the cube.
constexpr uint8_t kRedLevels[7] = {0, 0x2B, 0x55, 0x80, 0xAA, 0xD5, 0xFF};
constexpr uint8_t kGreenLevels[8] = {0, 0x24, 0x49, 0x6D, 0x92, 0xB6, 0xDB, 0xFF};
constexpr uint8_t kBlueLevels[4] = {0, 0x55, 0xAA, 0xFF};

constexpr Rgb kStandard16[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                 {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {128, 128, 128},
                                 {192, 192, 192}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                 {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

template <size_t N>
std::array<uint8_t, 256> NearestLevelTable(const uint8_t (&levels)[N]) {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) {
    int best = 0;
    for (size_t i = 1; i < N; ++i) {
      const int d = v > levels[i] ? v - levels[i] : levels[i] - v;
      const int best_d = v > levels[best] ? v - levels[best] : levels[best] - v;
      if (d < best_d) best = static_cast<int>(i);
    }
    table[v] = static_cast<uint8_t>(best);
  }
  return table;
}

struct Tables {
  std::array<uint8_t, 256> red = NearestLevelTable(kRedLevels);
  std::array<uint8_t, 256> green = NearestLevelTable(kGreenLevels);
  std::array<uint8_t, 256> blue = NearestLevelTable(kBlueLevels);
  // The cube is indexed as r*32 + g*4 + b; entries 224–255 are filled with mid grey.
  Rgb cube[256];
  Rgb fixed[256];
  Rgb caller[256];

  Tables() {
    for (int r = 0; r < 7; ++r)
      for (int g = 0; g < 8; ++g)
        for (int b = 0; b < 4; ++b) cube[r * 32 + g * 4 + b] = {kRedLevels[r], kGreenLevels[g], kBlueLevels[b]};
    for (int i = 224; i < 256; ++i) cube[i] = {128, 128, 128};

    const Rgb head[13] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                          {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {164, 200, 240},
                          {5, 12, 11},   {136, 66, 18}, {198, 72, 5}};
    const Rgb tail[10] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
                          {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
    for (int i = 0; i < 13; ++i) fixed[i] = head[i];
    // The remaining colours only need to be fixed and of mixed hues: a constant sequence.
    uint32_t state = 0x2545F491u;
    for (int i = 13; i < 246; ++i) {
      state = state * 1103515245u + 12345u;
      fixed[i] = {static_cast<uint8_t>(state >> 24), static_cast<uint8_t>(state >> 16),
                  static_cast<uint8_t>(state >> 8)};
    }
    for (int i = 0; i < 10; ++i) fixed[246 + i] = tail[i];
    // The caller table starts as a copy of the fixed palette until SetCallerPalette stores one.
    for (int i = 0; i < 256; ++i) caller[i] = fixed[i];
  }
};

// The tables are built on first use as a function-local static.
Tables& T() {
  static Tables tables;
  return tables;
}

// Searches entries first..last by squared RGB distance and returns the first exact match at once;
// ties keep the earlier entry. The start value 0x30000 is above 3*255*255 = 195075, the largest
// unweighted distance. With weight_greys, entries 7 and 8 count eight times as far.
int NearestIn(const Rgb* palette, int first, int last, int red, int green, int blue, bool weight_greys) {
  int best = 0;
  int best_distance = 0x30000;
  for (int i = first; i <= last; ++i) {
    const int dr = red - palette[i].red, dg = green - palette[i].green, db = blue - palette[i].blue;
    int distance = dr * dr + dg * dg + db * db;
    if (weight_greys && (i == 7 || i == 8)) distance *= 8;
    if (distance == 0) return i;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace

const Rgb* CubePalette() { return T().cube; }
const Rgb* StandardPalette16() { return kStandard16; }
const Rgb* FixedPalette256() { return T().fixed; }
const Rgb* CallerPalette() { return T().caller; }

int Nearest16(int red, int green, int blue, uint32_t options) {
  // IMAGE_OPT_NO_ENTRY0 starts the search at 1, so entry 0 is never chosen; the grey weighting is
  // on unless IMAGE_OPT_NO_GREY_PENALTY is set.
  return NearestIn(kStandard16, (options & IMAGE_OPT_NO_ENTRY0) ? 1 : 0, 15, red, green, blue,
                   !(options & IMAGE_OPT_NO_GREY_PENALTY));
}

int Nearest256(int red, int green, int blue, uint32_t options) {
  return NearestIn(T().fixed, (options & IMAGE_OPT_NO_ENTRY0) ? 1 : 0, 255, red, green, blue, false);
}

int NearestCaller(int red, int green, int blue) { return NearestIn(T().caller, 0, 255, red, green, blue, false); }

int NearestCubeIndex(int red, int green, int blue) {
  const Tables& t = T();
  // The result is blue + 4*green + 32*red level, matching the cube's layout; white gives 3 + 28 +
  // 192 = 223, the last cube colour.
  return t.blue[blue & 0xFF] + 4 * t.green[green & 0xFF] + 32 * t.red[red & 0xFF];
}

void MakeCubePalette(Rgb* palette) {
  for (int i = 0; i < 256; ++i) palette[i] = T().cube[i];
}

void Make16Palette(Rgb* palette, bool snap) {
  // With snap, each entry is replaced by its nearest standard colour; without it, the 16 standard
  // colours are written in order.
  for (int i = 0; i < 16; ++i)
    palette[i] = snap ? kStandard16[Nearest16(palette[i].red, palette[i].green, palette[i].blue, 0)] : kStandard16[i];
}

void MakeFixed256Palette(Rgb* palette, bool snap) {
  for (int i = 0; i < 256; ++i)
    palette[i] = snap ? T().fixed[Nearest256(palette[i].red, palette[i].green, palette[i].blue, 0)] : T().fixed[i];
}

// With store, the given palette becomes the caller table; otherwise the caller table is copied out
// into the palette.
void SetCallerPalette(Rgb* palette, bool store) {
  for (int i = 0; i < 256; ++i) {
    if (store)
      T().caller[i] = palette[i];
    else
      palette[i] = T().caller[i];
  }
}

}  // namespace imagelib
