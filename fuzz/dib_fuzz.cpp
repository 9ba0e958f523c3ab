// Packed DIBs as the image library hands them to the platform layer: the reader must refuse
// or decode every byte string without reading outside it.
#include "platform/win/Bitmap.h"
#include "platform/win/Dib.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  for (bool keep_alpha : {false, true}) {
    auto bitmap = platform::Bitmap::FromDib(bytes, keep_alpha);
    if (!bitmap) continue;
    // Keep the work per input small: re-encode only modest pictures.
    if (static_cast<long>(bitmap->Width()) * bitmap->Height() <= 1 << 16) {
      const int depth = (size > 0 ? data[size - 1] : 0) % 6;
      static constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
      const platform::PackedDib packed = bitmap->ToDib(kDepths[depth]);
      if (!bitmap->SetDibBits(packed.dib, keep_alpha)) __builtin_trap();
    }
  }
  platform::ReadLogPalette(bytes);
  return 0;
}
