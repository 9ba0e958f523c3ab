#pragma once
// Internal to the platform layer: the region of an ellipse, built only as far as it reaches
// into a rectangle. A transition's circle may be tens of thousands of pixels across over an
// object a hundred high; building the whole circle at every step costs seconds.

class QRect;
class QRegion;

namespace platform {

// The ellipse inscribed in `bounds`, pixel for pixel as QRegion(bounds, QRegion::Ellipse)
// has it, intersected with `within`; its cost follows the rows of `within`, not of `bounds`.
QRegion EllipseRegionWithin(const QRect& bounds, const QRect& within);

}  // namespace platform
