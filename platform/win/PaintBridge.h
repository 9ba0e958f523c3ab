#pragma once
// The one place where a paint reaches the drawing layer's device context (internal).

#include <functional>

class QPainter;

namespace platform {
class DeviceContext;
}

namespace platform::detail {

// Wraps the painter of a paint event in a device context and calls `paint` with it. False,
// without calling it, while the drawing layer offers no device context on a painter.
bool PaintWithDeviceContext(QPainter* painter, int width, int height, const std::function<void(DeviceContext&)>& paint);

}  // namespace platform::detail
