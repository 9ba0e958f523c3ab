// The library's messages: they go to the host's message callback (ImageSetMessageCallback)
// and nowhere else; without a callback they are dropped. The library never writes to the
// standard streams.
#pragma once

namespace imagelib {

// Hands a message (ASCII text) with its caption to the host's callback, if one is installed.
void ShowLibraryMessage(const char16_t* caption, const char* text);

}  // namespace imagelib
