// Undoing the PNG row filters (PNG specification, section 9): one row at a time, from the
// filtered bytes into a separate row, against the previous unfiltered row. The work runs on
// the widest instructions the processor has; every path gives the same bytes.
#pragma once

#include <cstdint>

namespace imagelib {

enum class PngFilterPath : uint8_t {
  Portable,  // plain C++, on every processor
  Sse2,      // x86-64
  Ssse3,     // x86-64 with SSSE3
};

// The fastest path this processor runs.
PngFilterPath BestPngFilterPath();
// Whether this processor can run `path`.
bool PngFilterPathRuns(PngFilterPath path);

// Room that `out` must have after its `bytes`: the vector paths store whole registers.
inline constexpr uint32_t kPngFilterSlack = 16;

// Writes the `bytes` unfiltered bytes of the row whose filtered bytes are `in` to `out`, with
// `up` the previous unfiltered row (zeros above the first row). `filter` is 0 to 4; `unit` is
// the bytes per complete pixel, at least 1. `in` and `up` are read only within `bytes`; `out`
// overlaps neither.
void UnfilterPngRow(PngFilterPath path, uint8_t filter, const uint8_t* in, uint8_t* out, const uint8_t* up,
                    uint32_t bytes, uint32_t unit);

}  // namespace imagelib
