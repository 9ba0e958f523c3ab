#pragma once
// The image library's bitmap services, served by Bitmap. The library's bitmap handles are Bitmap
// pointers: either pictures the host hands over (ToImageBitmap; the host keeps them) or pictures
// the library has made through the services (the bridge owns them until the library deletes
// them or the host takes them with TakeImageBitmap).
//
// A handed-over picture and every bitmap the library makes at a colour depth behave as 32-bit
// device bitmaps (rows of 4 x width bytes, alpha ignored on the way in). A bitmap the library
// makes at 1 bit per pixel is a monochrome mask: it reports 1 bit per pixel with rows padded to
// 2 bytes, takes and gives bits with 1 meaning white and 0 black, and its picture holds only
// opaque black and white, so the host draws it with SRCAND as it stands.
//
// Reads at palette depths map each pixel to the nearest colour of the caller's colour table
// (the services see the table read-only); the library itself reads at 24 bits. Palette handles
// are not consulted: on a true-colour surface realising a palette changes no pixel that is read.

#include "platform/win/Bitmap.h"

#include <memory>

struct ImageHostBitmap_;
struct ImageBitmapCallbacks;

namespace platform {

using ImageBitmapHandle = ::ImageHostBitmap_*;

// The handle for a picture the host keeps; it must outlive the library's use of the handle.
ImageBitmapHandle ToImageBitmap(Bitmap* bitmap);
// The picture behind a handle (nullptr for none).
Bitmap* FromImageBitmap(ImageBitmapHandle bitmap);
// Whether the handle is a monochrome mask the library made.
bool IsMonochromeImageBitmap(ImageBitmapHandle bitmap);
// Hands a bitmap the library made to the caller; nullptr for a handle the bridge does not own.
std::unique_ptr<Bitmap> TakeImageBitmap(ImageBitmapHandle bitmap);

// The service table, and its installation into the image library.
const ::ImageBitmapCallbacks& ImageBitmapCallbackTable();
void InstallImageBitmapCallbacks();

}  // namespace platform
