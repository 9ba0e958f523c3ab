/*
 * Works out which part of an object lies on a device and keeps a bitmap of that part. The bitmap
 * is later drawn back offset by the part's corner.
 */
#include "player/PartPicture.h"

#include <algorithm>

#include "platform/win/DeviceContext.h"
#include "player/WndObject.h"

using platform::Rect;

Rect PartOnDevice(const platform::DeviceContext& dc, std::int64_t left, std::int64_t top, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  const std::int64_t device_w = dc.DeviceWidth(), device_h = dc.DeviceHeight();
  // A device that reports no size gets the whole object.
  if (device_w <= 0 || device_h <= 0) return Rect{0, 0, w, h};
  // What lies on the device, in the object's coordinates.
  const std::int64_t seen_left = std::max<std::int64_t>(0, -left), seen_top = std::max<std::int64_t>(0, -top);
  const std::int64_t seen_right = std::min<std::int64_t>(w, device_w - left);
  const std::int64_t seen_bottom = std::min<std::int64_t>(h, device_h - top);
  if (seen_left >= seen_right || seen_top >= seen_bottom) return {};
  // The same size wherever the object lies, so that a moving object's pictures are made once.
  const int pw = int(std::min<std::int64_t>(w, device_w)), ph = int(std::min<std::int64_t>(h, device_h));
  // The part is shifted back so it stays inside the object. For example, with device width 800 and
  // an object 1000 wide at left -300, the seen area is 300..1000. Here pw is 800 and the left edge
  // is min(300, 200) = 200, so the part 200..1000 covers all that is seen.
  return Rect::FromSize(int(std::min<std::int64_t>(seen_left, w - pw)), int(std::min<std::int64_t>(seen_top, h - ph)),
                        pw, ph);
}

bool CPartPicture::Create(const Rect& part) {
  part_ = part;
  // The reset comes first, so a failed Create leaves no earlier picture behind.
  picture_.Reset();
  return !part.IsEmpty() && picture_.Create(part.Width(), part.Height()) && picture_.GetDC();
}

void CPartPicture::DrawOut(platform::DeviceContext& dc, std::int64_t left, std::int64_t top) const {
  if (picture_.IsEmpty()) return;
  // Offsetting by the part's corner puts each pixel back where it lies on the object.
  picture_.Draw(dc, EdgeWithinReach(left + part_.left), EdgeWithinReach(top + part_.top));
}
