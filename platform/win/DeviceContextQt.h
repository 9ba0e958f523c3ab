#pragma once
// Internal to the platform layer and its kits: device contexts over a QPainter that another part
// of the layer owns (a window while it paints, a printer's page). No Qt header here.

#include "platform/win/DeviceContext.h"

#include <memory>

class QPainter;
class QPaintDevice;

namespace platform {

// A device context drawing through the painter, whose surface is width x height device
// pixels. The painter must stay active while the device context exists.
std::unique_ptr<DeviceContext> MakeDeviceContext(QPainter* painter, int width, int height);
// The same for a printer page: dots_per_inch device pixels per inch.
std::unique_ptr<DeviceContext> MakePrinterDeviceContext(QPainter* painter, int width, int height, int dots_per_inch);
// The painter behind a device context, with its clip, mapping and font applied.
QPainter* PainterOf(DeviceContext& dc);

}  // namespace platform
