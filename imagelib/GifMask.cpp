// The palette work behind a GIF's side-by-side mask: the image half needs a pure black entry for
// transparent pixels, the mask half a pure white one, and the transparent entry must not share
// its colour with an opaque one.
#include "GifReader.h"

#include <algorithm>

namespace imagelib {
namespace {

int Sum(const Rgb& c) { return c.red + c.green + c.blue; }
bool IsBlack(const Rgb& c) { return Sum(c) == 0; }
bool IsWhite(const Rgb& c) { return c.red == 255 && c.green == 255 && c.blue == 255; }
bool Same(const Rgb& a, const Rgb& b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

bool InUse(const Rgb colours[256], int used, const Rgb& colour) {
  for (int i = 0; i < used; ++i)
    if (Same(colours[i], colour)) return true;
  return false;
}

}  // namespace

GifMaskEntries PrepareMaskColours(Rgb colours[256], int colour_bits, uint8_t transparent) {
  const int count = 1 << colour_bits;
  GifMaskEntries result;
  int black = 0, white = -1, free_slot = -1;
  for (int i = 1; i < count; ++i)
    if (Sum(colours[i]) < Sum(colours[black])) black = i;
  for (int i = black + 1; i < count && IsBlack(colours[black]); ++i)
    if (IsBlack(colours[i])) {
      free_slot = i;
      break;
    }
  for (int i = 0; i < count; ++i)
    if (i != transparent && (white < 0 || Sum(colours[i]) > Sum(colours[white]))) white = i;
  int used = count;
  if (free_slot < 0 && count < 256) {
    if (!IsBlack(colours[black])) {
      colours[count] = Rgb{0, 0, 0};
      black = count;
      used = count + 1;
      free_slot = count + 1;
    } else {
      free_slot = count;
    }
  }
  if (!IsBlack(colours[black])) {
    colours[transparent] = Rgb{0, 0, 0};
    black = transparent;
  }
  if (white < 0 || !IsWhite(colours[white])) {
    if (free_slot >= 0) {
      colours[free_slot] = Rgb{255, 255, 255};
      white = free_slot;
      used = std::max(used, free_slot + 1);
    } else {
      white = black == 0 ? 1 : 0;
      result.needs24_bits = true;
    }
  }
  // When the transparent entry is itself the black one, its colour is what transparent pixels
  // need; giving it another colour would leave them unblackened.
  if (transparent != black) {
    bool shared = false;
    for (int i = 0; i < used && !shared; ++i) shared = i != transparent && Same(colours[i], colours[transparent]);
    if (shared) {
      bool found = false;
      for (int blue = 255; blue >= 0 && !found; --blue)
        for (int green = 255; green >= 0 && !found; --green)
          for (int red = 255; red >= 0 && !found; --red) {
            const Rgb candidate{uint8_t(red), uint8_t(green), uint8_t(blue)};
            if (!InUse(colours, used, candidate)) {
              colours[transparent] = candidate;
              found = true;
            }
          }
    }
  }
  result.black = static_cast<uint8_t>(black);
  result.white = static_cast<uint8_t>(white);
  result.used = used;
  return result;
}

}  // namespace imagelib
