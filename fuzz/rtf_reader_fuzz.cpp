// Fuzzes the RTF reader: any bytes read without harm, the writer's output reads back to the
// same document, and the document lays out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/richtext/RichTextView.h"
#include "platform/richtext/RtfReader.h"

using namespace platform::richtext;

// Leaks inside system libraries that the program cannot free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  RichDocument doc = ReadRtf(input);
  if (!(ReadRtf(WriteRtf(doc)) == doc)) std::abort();
  (void)ConvertRtfToText(input);
  if (size <= 4096) {
    RichTextView view;
    view.SetDocument(std::move(doc));
    view.SetSize(120, 80);
    (void)view.Links();
    (void)view.PositionAt(10, 10);
  }
  return 0;
}
