// The switch-over point between window paints and the drawing layer: once the drawing layer
// provides MakeDeviceContext on a QPainter (platform/win/DeviceContextQt.h), paints go through
// it; until then a window's OnPaint is not called and only the paint count moves.
#include "platform/win/PaintBridge.h"

#if __has_include("platform/win/DeviceContextQt.h")
#include "platform/win/DeviceContext.h"
#include "platform/win/DeviceContextQt.h"
#define MARIVEL_HAVE_DEVICE_CONTEXT 1
#endif

#include <memory>

namespace platform::detail {

bool PaintWithDeviceContext(QPainter* painter, int width, int height,
                            const std::function<void(DeviceContext&)>& paint) {
#ifdef MARIVEL_HAVE_DEVICE_CONTEXT
  std::unique_ptr<DeviceContext> dc = MakeDeviceContext(painter, width, height);
  if (!dc) return false;
  paint(*dc);
  return true;
#else
  (void)painter;
  (void)width;
  (void)height;
  (void)paint;
  return false;
#endif
}

}  // namespace platform::detail
