#pragma once
// Internal to the platform layer: the image behind a Bitmap, for the device context.

#include "platform/win/Bitmap.h"

class QImage;

namespace platform {

QImage& ImageOf(Bitmap& bitmap);
// A device context that draws on the bitmap holds it attached; the picture cannot be
// replaced meanwhile. Only the first of several device contexts on one bitmap may draw on it
// (true for that one), as a bitmap is selected into one device context at a time.
bool AttachDc(Bitmap& bitmap);
void DetachDc(Bitmap& bitmap);

}  // namespace platform
