// Feeds arbitrary bytes as an executable that carries a title package: the package is found
// by its "EMBED=" marker, or placed at an offset the input names, and extracted from there;
// the title services then run on whatever title came of it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "model/EmbeddedMarker.h"
#include "model/Package.h"
#include "model/TitleData.h"
#include "platform/system/Folders.h"
#include "platform/win/UiServices.h"
#include "tests/support/QuietServices.h"

namespace {

class NullSink : public IPackageGlyphSink {
 public:
  void LoadGlyph(PackageGlyph, const std::vector<std::uint8_t>&) override {}
};

}  // namespace

// Input: a mode byte (even: find the marker; odd: the next four bytes name the offset), then
// the executable's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  static testsupport::QuietUi ui;
  static NullSink sink;
  static const std::string input = platform::TemporaryFolder() + "/embedded_input_" + std::to_string(getpid());
  platform::SetUi(&ui);
  SetPackageGlyphSink(&sink);
  const bool named = data[0] & 1;
  std::uint64_t offset = 0;
  if (named) {
    offset = (std::uint64_t(data[1]) | std::uint64_t(data[2]) << 8 | std::uint64_t(data[3]) << 16 |
              std::uint64_t(data[4]) << 24) %
             (size + 8);
    data += 5;
    size -= 5;
  } else {
    ++data;
    --size;
  }
  {
    std::ofstream file(input, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  if (!named) {
    const std::optional<std::uint64_t> marker = ReadEmbeddedMarker(input);
    if (!marker || *marker == 0) return 0;
    offset = *marker;
  }
  SetPackageExecutablePath(input);
  CTitleData title;
  std::u16string name;
  std::vector<std::string> extracted;
  ExtractPackage(title, offset, name, extracted);
  for (const std::string& path : extracted) unlink(path.c_str());
  if (title.GetRoot()) {
    title.PageList().clear();
    title.NumberPages();
    for (const auto& resource : title.Resources()) ReadPackagedResource(*resource);
  }
  return 0;
}
