#pragma once
// Internal to the platform layer: the first frames of the movies the Flash runtime has shown in
// this run, so that a picture of a movie drawn without the runtime (the page a transition brings
// in, a movie whose runtime is still starting) shows the movie's own first frame, as its control
// would draw it. Each is kept by what decides the frame: the movie file as it is now, the size
// it was drawn at and the control's drawing settings.

#include <string>

#include "platform/win/Bitmap.h"

namespace platform {

// Keeps the picture (premultiplied, clear where a transparent movie is clear) under `key`.
void RememberFlashFirstFrame(const std::string& key, Bitmap picture);
// The picture kept under `key`, or null.
Bitmap* FlashFirstFrame(const std::string& key);
// Forgets every picture (tests).
void ForgetFlashFirstFrames();

}  // namespace platform
