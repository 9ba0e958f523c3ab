#pragma once
// Loading the fonts that stand in for the Windows faces before the first page is shown, so
// that the first text laid out does not wait for the font files.

namespace platform::richtext {

// Loads Liberation Sans, Serif and Mono in their four styles once per process (later calls
// return at once). Creates the Qt application object when there is none. Call from the
// user-interface thread before the first page.
void PreloadFonts();

}  // namespace platform::richtext
