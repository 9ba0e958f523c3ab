// Leaks inside system libraries that the program cannot free; the media ones come from the
// sound server client that fails to connect without a sound card, GLib and GStreamer. Linked
// as an object into every test program and pageshot, so that the leak checker reads it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libdbus\nleak:libpulse\nleak:libglib-2.0\nleak:libgobject-2.0\n"
         "leak:libgst\nleak:__vasprintf_internal\n";
}

// The list of suppressions used is not a finding: left out, so that what a program writes on
// its error output stays its own (tests read it).
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
