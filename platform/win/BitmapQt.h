#pragma once
// Internal to the platform layer: the image behind a Bitmap, for the device context.

#include "platform/win/Bitmap.h"

class QImage;

namespace platform {

QImage& ImageOf(Bitmap& bitmap);
// A device context that draws on the bitmap holds it attached; the picture cannot be
// replaced meanwhile.
void AttachDc(Bitmap& bitmap);
void DetachDc(Bitmap& bitmap);

}  // namespace platform
