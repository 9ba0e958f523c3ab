// Metafile pictures. Their sizes are read from the placeable (WMF) or enhanced (EMF) header;
// no metafile player exists on this platform, so a metafile draws as a framed white box of
// its size.
#include "player/Bmp.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr std::uint32_t kPlaceableMetafileKey = 0x9AC6CDD7;
constexpr std::uint32_t kEnhancedMetafileSignature = 0x464D4520;  // " EMF"
// The placeable header that precedes the standard one.
constexpr std::size_t kPlaceableHeaderSize = 22;
// The standard metafile header that must follow the placeable one.
constexpr std::size_t kMetaHeaderSize = 18;
// Enough bytes to reach the signature at 40..43.
constexpr std::size_t kEnhancedHeaderMinimum = 44;

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::int32_t LeI32(const std::uint8_t* p) { return std::int32_t(Le32(p)); }
// The cast through int16 makes values of 0x8000 and above negative.
std::int16_t LeI16(const std::uint8_t* p) { return std::int16_t(std::uint16_t(p[0] | (p[1] << 8))); }
std::uint16_t Le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

// a * b / c rounded half away from zero, as the desktop platform's MulDiv does.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

}  // namespace

std::string CBmp::GetMetafileKind(std::string_view name) {
  // Only the text after the last dot counts: "A.WMF" gives "wmf", "a.emf.bak" gives nothing, and a
  // name with no dot gives nothing.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "wmf" || extension == "emf") return extension;
  return {};
}

bool CBmp::LoadMetafile(const std::string& name, const void* data, std::size_t size) {
  Reset(true);
  if (data) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A memory block that is not placeable is treated as enhanced; SetMetafileFromBytes refuses it
    // if the signature is absent. The name is unused here.
    const bool placeable = size >= 4 && Le32(bytes) == kPlaceableMetafileKey;
    return SetMetafileFromBytes(std::vector<std::uint8_t>(bytes, bytes + size), placeable);
  }
  const std::string kind = GetMetafileKind(name);
  std::ifstream file(name, std::ios::binary);
  if (kind.empty() || !file) return false;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return false;
  if (kind == "wmf") {
    // A WMF file without the placeable header is refused, since only that header gives its size.
    if (bytes.size() < 4 || Le32(bytes.data()) != kPlaceableMetafileKey) return false;
    return SetMetafileFromBytes(std::move(bytes), true);
  }
  return SetMetafileFromBytes(std::move(bytes), false);
}

bool CBmp::SetMetafileFromBytes(std::vector<std::uint8_t> bytes, bool placeable) {
  int width = 0;
  int height = 0;
  if (placeable) {
    // Key, handle, left, top, right, bottom, units per inch, reserved, checksum.
    if (bytes.size() < kPlaceableHeaderSize + kMetaHeaderSize) return false;
    const std::uint8_t* h = bytes.data();
    const int units = Le16(h + 14);
    if (units == 0) return false;
    // Offsets 6, 8, 10 and 12 hold left, top, right and bottom, and 14 the units per inch.
    // Example: a box 2880 units wide at 1440 units per inch is two inches, 2 * kLogPixels pixels.
    // Negative results become 0.
    width = MulDiv(LeI16(h + 10) - LeI16(h + 6), platform::kLogPixels, units);
    height = MulDiv(LeI16(h + 12) - LeI16(h + 8), platform::kLogPixels, units);
    width = std::max(width, 0);
    height = std::max(height, 0);
  } else {
    if (bytes.size() < kEnhancedHeaderMinimum || Le32(bytes.data() + 40) != kEnhancedMetafileSignature) return false;
    // The bounds rectangle at byte 8: left, top, right, bottom. A negative extent becomes 1, while
    // a zero extent stays 0.
    const std::uint8_t* bounds = bytes.data() + 8;
    width = LeI32(bounds + 8) - LeI32(bounds);
    height = LeI32(bounds + 12) - LeI32(bounds + 4);
    if (width < 0) width = 1;
    if (height < 0) height = 1;
  }
  metafile_ = std::move(bytes);
  is_metafile_ = true;
  width_ = width;
  height_ = height;
  return true;
}

void CBmp::PlayMetafile(platform::DeviceContext& dc, int x, int y, int w, int h) const {
  // A zero or negative size draws nothing, so a metafile of size 0 stays invisible.
  if (w <= 0 || h <= 0) return;
  const platform::Rect box = platform::Rect::FromSize(x, y, w, h);
  // Saving and restoring keeps the pen and raster mode set here from reaching the caller's later
  // drawing.
  const int saved = dc.SaveDC();
  dc.FillRect(box, platform::RGB(255, 255, 255));
  dc.SetROP2(platform::R2_COPYPEN);
  dc.SetPen(platform::RGB(0, 0, 0));
  dc.FrameRectangle(box);
  dc.RestoreDC(saved);
}
