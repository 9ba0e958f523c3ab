#pragma once
// The page that plays one movie with Ruffle's web build: its HTML and scripts, made from the
// movie's settings. The page reports to the program by requests to its own site's "report"
// address (kind=call with an ExternalInterface request, kind=loaded, kind=failed), and offers
// the program `marivel.play()`, `marivel.pause()`, `marivel.rewind()` and
// `marivel.call(request)` (the answer in ExternalInterface XML, or null).

#include "platform/media/FlashRuntime.h"

class QString;

namespace platform::ruffle {

QString MoviePage(const FlashMovieSettings& settings);

}  // namespace platform::ruffle
