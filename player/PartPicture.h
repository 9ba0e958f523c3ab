#pragma once
// A picture of the part of an object that can show, to draw an object of any size through: as
// large as the device it is drawn on (or the object, where smaller), covering all of the object
// that lies on the device. An object no larger than the device is drawn through a picture of
// all of it, as long as any of it shows.

#include <cstdint>

#include "platform/win/Geometry.h"
#include "player/Bmp.h"

namespace platform {
class DeviceContext;
}

// That part, in the object's coordinates, of a w x h object whose corner lies at (left, top) of
// `dc`: empty when none of it lies on the device; the whole object on a device without a size.
platform::Rect PartOnDevice(const platform::DeviceContext& dc, std::int64_t left, std::int64_t top, int w, int h);

class CPartPicture {
 public:
  // A picture of `part` (object coordinates); false when it is empty or cannot be made.
  bool Create(const platform::Rect& part);
  // A picture of PartOnDevice.
  bool Create(const platform::DeviceContext& dc, std::int64_t left, std::int64_t top, int w, int h) {
    return Create(PartOnDevice(dc, left, top, w, h));
  }

  platform::DeviceContext& DC() const { return *picture_.GetDC(); }
  // Where the object's corner lies in the picture.
  int X() const { return -part_.left; }
  int Y() const { return -part_.top; }
  const platform::Rect& Part() const { return part_; }
  // Draws the picture where its part lies, for an object whose corner lies at (left, top) of dc.
  void DrawOut(platform::DeviceContext& dc, std::int64_t left, std::int64_t top) const;

 private:
  platform::Rect part_;
  CBmp picture_;
};
