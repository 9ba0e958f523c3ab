#pragma once
// A title with one object of each kind that has no media of its own: documents, equations,
// other (embedded web) objects and an IPIX panorama, with the files they name, for the object
// window tests and for pictures of the page.

#include <cstdint>
#include <string>

#include "platform/win/Geometry.h"
#include "tests/support/TitleWriter.h"

namespace objectstitle {

// Node ids: the first page holds one of each, the second the objects without a stored place.
inline constexpr std::int32_t kFirstPage = 11, kSecondPage = 12;
// Objects of the first page.
inline constexpr std::int32_t kRtfDocument = 50, kPlainDocument = 51, kClearEquation = 52, kStretchedEquation = 53,
                              kEmptyEquation = 54, kJava = 55, kSmallFlash = 56, kCss = 57, kPanorama = 58;
// Objects of the second page.
inline constexpr std::int32_t kUnplacedJava = 60, kUnplacedPanorama = 61, kUnplacedEquation = 62;
// Clicking it changes the panorama's contents to the second panorama file.
inline constexpr std::int32_t kChangePanoramaButton = 63;
inline constexpr std::int32_t kSecondPanoramaRes = 706;
// The panorama's right-click action: it hides the panorama.
inline constexpr std::int32_t kPanoramaRightClick = 64;

// The page's colour (0xRRGGBB) and the stored rectangles of the first page's objects.
inline constexpr std::uint32_t kPageRgb = 0x336699;
struct Layout {
  platform::Rect rtf = platform::Rect::FromSize(20, 20, 360, 180);
  platform::Rect plain = platform::Rect::FromSize(400, 20, 360, 180);
  platform::Rect clear_equation = platform::Rect::FromSize(20, 220, 120, 40);
  platform::Rect stretched_equation = platform::Rect::FromSize(160, 220, 80, 40);
  platform::Point empty_equation{260, 220};  // stored with no size
  platform::Rect java = platform::Rect::FromSize(400, 220, 300, 200);
  platform::Rect small_flash = platform::Rect::FromSize(20, 340, 30, 20);
  platform::Rect css = platform::Rect::FromSize(100, 400, 200, 100);
  platform::Rect panorama = platform::Rect::FromSize(420, 440, 300, 140);
};

// The clear equation's picture, 60 x 20: black strokes on transparent ground. The stretched
// one's, 40 x 20: red on the left half, blue on the right.
inline constexpr int kClearEquationWidth = 60, kStretchedEquationWidth = 40, kEquationHeight = 20;

titlewriter::Bytes BuildObjectWindowsTitle();
// Writes "objects.qzt" and the files it names into the folder; the title's path.
std::string WriteObjectWindowsTitle(const std::string& folder);

}  // namespace objectstitle
