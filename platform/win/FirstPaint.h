#pragma once
// Work that can wait until the program has shown its first page. Setting up the media
// framework (its plug-in registry and plug-ins) and loading every stand-in font take longer
// than the rest of the start together; a learner sees the page sooner when they come after it.
//
// Only the program holds work back (HoldUntilFirstPaint, from main); elsewhere, tests and tools
// included, RunAfterFirstPaint runs its work at once. Held work runs on the user-interface
// thread, in the order it was handed in, once a window that shows a page has painted on a
// window the desktop shows; if no page paints within a few seconds (a title that never shows
// one), it runs then.
//
// With MARIVEL_EXIT_AFTER_FIRST_PAINT set in the environment, the program prints "first paint"
// and ends at once after that paint instead (for the start-up benchmark). With
// MARIVEL_BUSY_AFTER_FIRST_PAINT set, its main thread keeps busy for good after that paint, as
// on a page that costs minutes (for the live test of the end on a termination signal).

#include <functional>

namespace platform {

class Window;

// From now until the first page paints, RunAfterFirstPaint keeps its work.
void HoldUntilFirstPaint();
// Whether work is being held.
bool IsHoldingUntilFirstPaint();
// Runs `work` now, or, while work is held, after the first paint.
void RunAfterFirstPaint(std::function<void()> work);
// A window that shows a page has painted; the held work follows once the paint is on screen.
void NoteFirstPaint(const Window& painted);

}  // namespace platform
