#pragma once
// Pages in colours of their own, for titles whose pages the live tests tell apart on the
// screen by colour.

#include <cstdint>
#include <string>

#include "tests/support/TitleWriter.h"

namespace titlewriter {

// The title format stores colours as 0x00BBGGRR; `rgb` is 0xRRGGBB.
inline std::int32_t StoredColour(std::uint32_t rgb) {
  return std::int32_t(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

inline PlateFields ColouredPage(std::int32_t id, std::int32_t parent, std::u16string name, std::uint32_t rgb) {
  PlateFields page = Node(id, parent, std::move(name));
  page.background = StoredColour(rgb);
  return page;
}

}  // namespace titlewriter
