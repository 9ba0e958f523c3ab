#include "RedBlueSwap.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace imagelib {
namespace {

#if defined(__x86_64__)
// RGB to BGR with byte shuffles where the processor has them. Each answers the pixels it did of
// `count`, leaving `in` and `to` past them; each store writes one byte beyond its pixels, which
// the next store or the remaining pixels overwrite, so they stop while a load more is left.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) uint64_t SwapRedBlue64(const uint8_t*& in, uint8_t*& to,
                                                                              uint64_t count) {
  alignas(64) uint8_t order[64];
  for (int i = 0; i < 63; ++i) order[i] = static_cast<uint8_t>(i / 3 * 3 + 2 - i % 3);
  order[63] = 63;
  const __m512i permutation = _mm512_load_si512(order);
  // Local pointers: stores through `to` could otherwise alias the caller's.
  const uint8_t* from = in;
  uint8_t* into = to;
  uint64_t x = 0;
  for (; x + 22 <= count; x += 21, from += 63, into += 63)
    _mm512_storeu_si512(into, _mm512_maskz_permutexvar_epi8(~__mmask64{0}, permutation, _mm512_loadu_si512(from)));
  in = from;
  to = into;
  return x;
}

__attribute__((target("ssse3"))) uint64_t SwapRedBlue16(const uint8_t*& in, uint8_t*& to, uint64_t count) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
  const uint8_t* from = in;
  uint8_t* into = to;
  uint64_t x = 0;
  for (; x + 6 <= count; x += 5, from += 15, into += 15)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(into),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), order));
  in = from;
  to = into;
  return x;
}

// RGBA to BGR: four pixels in, twelve bytes out and four that the next store overwrites.
__attribute__((target("ssse3"))) uint64_t DropAlpha16(const uint8_t*& in, uint8_t*& to, uint64_t count) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
  const uint8_t* from = in;
  uint8_t* into = to;
  uint64_t x = 0;
  for (; x + 6 <= count; x += 4, from += 16, into += 12)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(into),
                     _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), order));
  in = from;
  to = into;
  return x;
}

uint64_t SwapRedBlueFast(const uint8_t*& in, uint8_t*& to, uint64_t count) {
  static const bool wide = __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw");
  static const bool narrow = __builtin_cpu_supports("ssse3");
  uint64_t done = wide ? SwapRedBlue64(in, to, count) : 0;
  if (narrow) done += SwapRedBlue16(in, to, count - done);
  return done;
}

uint64_t DropAlphaFast(const uint8_t*& in, uint8_t*& to, uint64_t count) {
  static const bool narrow = __builtin_cpu_supports("ssse3");
  return narrow ? DropAlpha16(in, to, count) : 0;
}
#else
uint64_t SwapRedBlueFast(const uint8_t*&, uint8_t*&, uint64_t) { return 0; }
uint64_t DropAlphaFast(const uint8_t*&, uint8_t*&, uint64_t) { return 0; }
#endif

}  // namespace

void RgbToBgr(const uint8_t* in, uint8_t* to, uint64_t count, bool vectors) {
  for (uint64_t x = vectors ? SwapRedBlueFast(in, to, count) : 0; x < count; ++x, in += 3, to += 3) {
    const uint8_t red = in[0], green = in[1], blue = in[2];
    to[0] = blue;
    to[1] = green;
    to[2] = red;
  }
}

void RgbaToBgr(const uint8_t* in, uint8_t* to, uint64_t count, bool vectors) {
  for (uint64_t x = vectors ? DropAlphaFast(in, to, count) : 0; x < count; ++x, in += 4, to += 3) {
    to[0] = in[2];
    to[1] = in[1];
    to[2] = in[0];
  }
}

}  // namespace imagelib
