#pragma once
// The page that plays one movie with Ruffle's web build: its HTML and scripts, made from the
// movie's settings. The page reports to the program by requests to its own site's "report"
// address (kind=call with an ExternalInterface request, kind=loaded, kind=failed), and offers
// the program `marivel.play()`, `marivel.pause()`, `marivel.rewind()` and
// `marivel.call(request)` (the answer in ExternalInterface XML, or null). `marivel.stop()` ends
// the movie and leaves the page empty, with Ruffle loaded; `marivel.start(config, background)`
// then plays another movie there (MovieConfig), its reports carrying its `session` number.

#include "platform/media/FlashRuntime.h"

class QString;

namespace platform::ruffle {

// The page's settings for a movie (a JSON object) and the page's colour.
QString MovieConfig(const FlashMovieSettings& settings, int session);
QString PageColour(const FlashMovieSettings& settings);
QString MoviePage(const FlashMovieSettings& settings, int session);

}  // namespace platform::ruffle
