// Where window paints meet the drawing layer: a paint hands the window a device context over
// the widget's painter.
#include "platform/win/PaintBridge.h"

#include <memory>

#include "platform/win/DeviceContext.h"
#include "platform/win/DeviceContextQt.h"

namespace platform::detail {

bool PaintWithDeviceContext(QPainter* painter, int width, int height,
                            const std::function<void(DeviceContext&)>& paint) {
  std::unique_ptr<DeviceContext> dc = MakeDeviceContext(painter, width, height);
  if (!dc) return false;
  paint(*dc);
  return true;
}

}  // namespace platform::detail
