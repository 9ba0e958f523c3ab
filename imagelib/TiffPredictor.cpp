#include "TiffPredictor.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace imagelib {
namespace {

#if defined(__x86_64__)
// Five pixels a step: their sums within the vector by three shifted adds, plus the last pixel
// of the step before repeated over all five, then turned blue first. Each store writes one
// byte beyond its pixels, which the next store or the remaining pixels overwrite, so the loop
// stops while a load more is left. Answers the pixels it did, leaving `in` and `to` past them.
__attribute__((target("ssse3"))) uint64_t AddUp16(const uint8_t*& in, uint8_t*& to, uint64_t count) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  const __m128i last = _mm_setr_epi8(12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, 12, 13, 14, 15);
  const uint8_t* from = in;
  uint8_t* into = to;
  __m128i carry = _mm_setzero_si128();
  uint64_t x = 0;
  for (; x + 6 <= count; x += 5, from += 15, into += 15) {
    __m128i sums = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 3));
    sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 6));
    sums = _mm_add_epi8(sums, _mm_slli_si128(sums, 12));
    sums = _mm_add_epi8(sums, carry);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(into), _mm_shuffle_epi8(sums, order));
    carry = _mm_shuffle_epi8(sums, last);
  }
  in = from;
  to = into;
  return x;
}

uint64_t AddUpFast(const uint8_t*& in, uint8_t*& to, uint64_t count) {
  static const bool narrow = __builtin_cpu_supports("ssse3");
  return narrow ? AddUp16(in, to, count) : 0;
}
#else
uint64_t AddUpFast(const uint8_t*&, uint8_t*&, uint64_t) { return 0; }
#endif

}  // namespace

void UndoTiffPredictor(uint8_t* row, uint64_t row_bytes, uint32_t samples) {
  if (samples == 3) {
    for (uint64_t i = 3; i < row_bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - 3]);
  } else {
    for (uint64_t i = samples; i < row_bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - samples]);
  }
}

void UndoTiffPredictorRgbToBgr(const uint8_t* in, uint8_t* to, uint64_t count, bool vectors) {
  const uint64_t done = vectors ? AddUpFast(in, to, count) : 0;
  // The pixel before the first one left, blue first where it was written.
  uint8_t red = done ? to[-1] : 0, green = done ? to[-2] : 0, blue = done ? to[-3] : 0;
  for (uint64_t x = done; x < count; ++x, in += 3, to += 3) {
    red = static_cast<uint8_t>(red + in[0]);
    green = static_cast<uint8_t>(green + in[1]);
    blue = static_cast<uint8_t>(blue + in[2]);
    to[0] = blue;
    to[1] = green;
    to[2] = red;
  }
}

}  // namespace imagelib
