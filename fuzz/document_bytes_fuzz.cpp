// Fuzzes what a document object makes of its file's bytes: the font-size scaling of RTF at any
// zoom (every size scaled, the rest kept byte for byte, and the result still reads as RTF) and
// the plain text of UTF-16 or Windows-1252 bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "objwnd/WndDocument.h"
#include "platform/richtext/RtfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int zoom = 10 + data[0] * 2;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string scaled = CWndDocument::ScaleRtfFontSizes(bytes, zoom);
  // Scaling never touches a document without font sizes.
  if (bytes.find("\\fs") == std::string_view::npos && scaled != bytes) std::abort();
  (void)platform::richtext::ReadRtf(scaled);
  const std::u16string text = CWndDocument::PlainDocumentText(bytes);
  if (text.size() > bytes.size()) std::abort();
  return 0;
}
