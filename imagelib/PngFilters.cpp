/*
 * Undoes PNG row filtering one row at a time, with plain loops or SSE2 code. UnfilterPngRow is the
 * single entry. On builds for x86-64 with SSE2 it sends any non-portable path to UnfilterSse2,
 * which copies None rows and runs Up 16 bytes at a time. UnfilterSse2 sends Sub, Average and Paeth
 * to per-pixel template loops for 3, 4, 6 and 8 bytes per pixel, and to the portable loops for
 * other widths. BestPngFilterPath probes the processor once and keeps the answer, and
 * PngFilterPathRuns compares a requested path with it.
 */
#include "PngFilters.h"

#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace imagelib {
namespace {

// The Paeth predictor without data-dependent branches. With lo and hi the smaller and larger
// of left and up, the predictor's three distances order the same way as these two tests
// against 3 x upper-left - left - up.
inline int PaethPredict(int left, int up, int upper_left) {
  // Worked example: left 10, up 20 and upper-left 5 give threshold -15, which is at most lo 10, so
  // hi 20 (up) comes back. Paeth's own distances 15, 5 and 20 also choose up.
  const int threshold = upper_left * 3 - (left + up);
  const int lo = left < up ? left : up;
  const int hi = left < up ? up : left;
  const int t0 = hi <= threshold ? lo : upper_left;
  return threshold <= lo ? hi : t0;
}

// Sub adds the already unfiltered byte one pixel to the left. The first `unit` bytes have no left
// neighbour and are copied, and the test against `bytes` keeps a row shorter than one pixel in
// bounds.
void SubPortable(const uint8_t* __restrict in, uint8_t* __restrict out, uint32_t bytes, uint32_t unit) {
  for (uint32_t i = 0; i < unit && i < bytes; ++i) out[i] = in[i];
  for (uint32_t i = unit; i < bytes; ++i) out[i] = static_cast<uint8_t>(in[i] + out[i - unit]);
}

void UpPortable(const uint8_t* __restrict in, uint8_t* __restrict out, const uint8_t* __restrict up, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(in[i] + up[i]);
}

void AveragePortable(const uint8_t* __restrict in, uint8_t* __restrict out, const uint8_t* __restrict up,
                     uint32_t bytes, uint32_t unit) {
  // Within the first pixel the left neighbour counts as zero, so only `up` is halved. Later sums
  // are taken in int before the shift, so 200 and 100 average to 150 without wrapping.
  for (uint32_t i = 0; i < unit && i < bytes; ++i) out[i] = static_cast<uint8_t>(in[i] + (up[i] >> 1));
  for (uint32_t i = unit; i < bytes; ++i) out[i] = static_cast<uint8_t>(in[i] + ((out[i - unit] + up[i]) >> 1));
}

void PaethPortable(const uint8_t* __restrict in, uint8_t* __restrict out, const uint8_t* __restrict up, uint32_t bytes,
                   uint32_t unit) {
  // With left and upper-left both zero the predictor returns up, so the first pixel adds up
  // directly.
  for (uint32_t i = 0; i < unit && i < bytes; ++i) out[i] = static_cast<uint8_t>(in[i] + up[i]);
  for (uint32_t i = unit; i < bytes; ++i)
    out[i] = static_cast<uint8_t>(in[i] + PaethPredict(out[i - unit], up[i], up[i - unit]));
}

void UnfilterPortable(uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* up, uint32_t bytes,
                      uint32_t unit) {
  // Filter values above 4 leave `out` unwritten.
  switch (filter) {
    case 0: std::memcpy(out, in, bytes); break;
    case 1: SubPortable(in, out, bytes, unit); break;
    case 2: UpPortable(in, out, up, bytes); break;
    case 3: AveragePortable(in, out, up, bytes, unit); break;
    case 4: PaethPortable(in, out, up, bytes, unit); break;
    default: break;
  }
}

#if defined(__SSE2__) && defined(__x86_64__)
// Sub, Average and Paeth depend on the pixel to the left, so these take one pixel per step in
// one register (as libpng's and other fast decoders' vector code does); Up takes 16 bytes.

// Loads a pixel's bytes into the low end of a register, without going through memory (which
// would stall on store forwarding).
template <uint32_t Unit>
inline __m128i LoadPixel(const uint8_t* p) {
  uint32_t low = 0;
  uint16_t high = 0;
  // Three bytes are a two-byte copy plus the third byte in bits 16 to 23, and six bytes join a
  // four-byte and a two-byte copy in 64 bits. Only `Unit` bytes are read, and the rest of the
  // register is zero.
  if constexpr (Unit == 3) {
    std::memcpy(&high, p, 2);
    return _mm_cvtsi32_si128(static_cast<int>(high | uint32_t{p[2]} << 16));
  } else if constexpr (Unit == 4) {
    std::memcpy(&low, p, 4);
    return _mm_cvtsi32_si128(static_cast<int>(low));
  } else if constexpr (Unit == 6) {
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + 4, 2);
    return _mm_cvtsi64_si128(static_cast<long long>(low | uint64_t{high} << 32));
  } else {
    static_assert(Unit == 8);
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  }
}

// Writes 8 bytes: the pixel and bytes that the next pixels (or the slack) take.
inline void StorePixel(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

// `left` holds the last output pixel, with zeros above its bytes, so adding it to the next
// filtered pixel gives that pixel. Each 8-byte store is overwritten by the next pixel's, except
// after the last pixel, where kPngFilterSlack takes it.
template <uint32_t Unit>
void SubSse2(const uint8_t* in, uint8_t* out, uint32_t bytes) {
  __m128i left = _mm_setzero_si128();
  for (uint32_t i = 0; i < bytes; i += Unit) {
    left = _mm_add_epi8(LoadPixel<Unit>(in + i), left);
    StorePixel(out + i, left);
  }
}

// Unaligned loads add 16 bytes per step. The tail of fewer than 16 bytes goes through the portable
// loop, so Up reads only within `bytes`.
void UpSse2(const uint8_t* in, uint8_t* out, const uint8_t* up, uint32_t bytes) {
  uint32_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i sum = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(up + i)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), sum);
  }
  UpPortable(in + i, out + i, up + i, bytes - i);
}

template <uint32_t Unit>
void AverageSse2(const uint8_t* in, uint8_t* out, const uint8_t* up, uint32_t bytes) {
  // `one` keeps the low bit of left XOR above, which is 1 exactly when their sum is odd. For 3 and
  // 4 the rounded-up average 4 loses 1 and becomes 3.
  const __m128i one = _mm_set1_epi8(1);
  __m128i left = _mm_setzero_si128();
  for (uint32_t i = 0; i < bytes; i += Unit) {
    const __m128i above = LoadPixel<Unit>(up + i);
    // _mm_avg_epu8 rounds up; the filter's average rounds down.
    const __m128i average = _mm_sub_epi8(_mm_avg_epu8(left, above), _mm_and_si128(_mm_xor_si128(left, above), one));
    left = _mm_add_epi8(LoadPixel<Unit>(in + i), average);
    StorePixel(out + i, left);
  }
}

inline __m128i Select(__m128i mask, __m128i if_set, __m128i if_clear) {
  return _mm_or_si128(_mm_and_si128(mask, if_set), _mm_andnot_si128(mask, if_clear));
}

// PaethPredict on 16-bit lanes.
template <uint32_t Unit>
void PaethSse2(const uint8_t* in, uint8_t* out, const uint8_t* up, uint32_t bytes) {
  // Bytes are widened to 16-bit lanes so that 3 x upper-left - above - left, from -510 to 765,
  // fits. `low` reduces each sum modulo 256, so the saturating pack back to bytes is exact.
  const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(0xff);
  __m128i left = zero, upper_left = zero;
  for (uint32_t i = 0; i < bytes; i += Unit) {
    const __m128i above = _mm_unpacklo_epi8(LoadPixel<Unit>(up + i), zero);
    const __m128i filtered = _mm_unpacklo_epi8(LoadPixel<Unit>(in + i), zero);
    const __m128i threshold =
        _mm_sub_epi16(_mm_sub_epi16(_mm_add_epi16(upper_left, _mm_add_epi16(upper_left, upper_left)), above), left);
    const __m128i lo = _mm_min_epi16(left, above), hi = _mm_max_epi16(left, above);
    // cmpgt is the negation of PaethPredict's `<=`, so the Select arguments are swapped:
    // upper-left when hi exceeds the threshold, else lo. Then t0 when the threshold exceeds lo,
    // else hi.
    const __m128i t0 = Select(_mm_cmpgt_epi16(hi, threshold), upper_left, lo);
    const __m128i predicted = Select(_mm_cmpgt_epi16(threshold, lo), t0, hi);
    left = _mm_and_si128(_mm_add_epi16(filtered, predicted), low);
    StorePixel(out + i, _mm_packus_epi16(left, left));
    // The pixel above becomes the next step's upper-left. It starts at zero for the row's first
    // pixel, as in the portable loop.
    upper_left = above;
  }
}

template <uint32_t Unit>
void UnfilterPixelsSse2(uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* up, uint32_t bytes) {
  switch (filter) {
    case 1: SubSse2<Unit>(in, out, bytes); break;
    case 3: AverageSse2<Unit>(in, out, up, bytes); break;
    case 4: PaethSse2<Unit>(in, out, up, bytes); break;
    default: break;
  }
}

void UnfilterSse2(uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* up, uint32_t bytes, uint32_t unit) {
  // None and Up do not depend on the pixel width, so they skip the per-width dispatch.
  if (filter == 0 || filter == 2) {
    if (filter == 0)
      std::memcpy(out, in, bytes);
    else
      UpSse2(in, out, up, bytes);
    return;
  }
  switch (unit) {
    case 3: UnfilterPixelsSse2<3>(filter, in, out, up, bytes); break;
    case 4: UnfilterPixelsSse2<4>(filter, in, out, up, bytes); break;
    case 6: UnfilterPixelsSse2<6>(filter, in, out, up, bytes); break;
    case 8: UnfilterPixelsSse2<8>(filter, in, out, up, bytes); break;
    // One or two bytes per pixel leave most of a register idle; plain code is as quick.
    default: UnfilterPortable(filter, in, out, up, bytes, unit); break;
  }
}
#endif

}  // namespace

PngFilterPath BestPngFilterPath() {
#if defined(__x86_64__)
  // Evaluated once, on the first call. SSSE3 is tested first so that the highest supported path
  // wins. UnfilterPngRow sends Ssse3 and Sse2 alike to the SSE2 loops.
  static const PngFilterPath best = __builtin_cpu_supports("ssse3")  ? PngFilterPath::Ssse3
                                    : __builtin_cpu_supports("sse2") ? PngFilterPath::Sse2
                                                                     : PngFilterPath::Portable;
  return best;
#else
  return PngFilterPath::Portable;
#endif
}

bool PngFilterPathRuns(PngFilterPath path) {
  // Relies on the enum's order: a path runs when it comes no later than the best one. On an SSSE3
  // processor all three run; without SSE2 only Portable does.
  return path == PngFilterPath::Portable || static_cast<uint8_t>(path) <= static_cast<uint8_t>(BestPngFilterPath());
}

void UnfilterPngRow(PngFilterPath path, uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* up,
                    uint32_t bytes, uint32_t unit) {
#if defined(__SSE2__) && defined(__x86_64__)
  // In builds without SSE2, every path falls through to the portable loops below.
  if (path != PngFilterPath::Portable) return UnfilterSse2(filter, in, out, up, bytes, unit);
#endif
  (void)path;
  UnfilterPortable(filter, in, out, up, bytes, unit);
}

}  // namespace imagelib
