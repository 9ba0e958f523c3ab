/*
 * Widens each byte of an ASCII message to one UTF-16 code unit and hands it, with its caption, to
 * the callback stored by ImageSetMessageCallback; with no callback stored, the text is not
 * converted at all.
 */
#include "LibraryMessages.h"

#include <string>

#include "imagelib.h"

namespace imagelib {
namespace {
ImageMessageCallback g_message_callback = nullptr;
}  // namespace

void ShowLibraryMessage(const char16_t* caption, const char* text) {
  if (!g_message_callback) return;
  std::u16string wide;
  for (const char* p = text; *p; ++p) wide += static_cast<char16_t>(static_cast<unsigned char>(*p));
  g_message_callback(caption, wide.c_str());
}

}  // namespace imagelib

extern "C" void ImageSetMessageCallback(ImageMessageCallback callback) { imagelib::g_message_callback = callback; }
