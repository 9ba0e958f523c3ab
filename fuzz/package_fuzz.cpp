// Feeds arbitrary bytes to the package extractor as the file that carries the package, then
// runs the title services on whatever title came of it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "model/Package.h"
#include "model/TitleData.h"
#include "platform/system/Folders.h"
#include "platform/win/UiServices.h"
#include "tests/support/QuietServices.h"

namespace {

// Drops every glyph the extractor hands over, so extraction runs without anything to receive them.
class NullSink : public IPackageGlyphSink {
 public:
  void LoadGlyph(PackageGlyph, const std::vector<std::uint8_t>&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testsupport::QuietUi ui;
  static NullSink sink;
  // Built once per process; the process id keeps parallel fuzzing processes from writing the same
  // file.
  static const std::string input = platform::TemporaryFolder() + "/package_input_" + std::to_string(getpid());
  platform::SetUi(&ui);
  SetPackageGlyphSink(&sink);
  {
    // The stream closes at the end of this block, so the bytes are flushed before the extractor
    // reads the file.
    std::ofstream file(input, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  SetPackageExecutablePath(input);
  CTitleData title;
  std::u16string name;
  std::vector<std::string> extracted;
  ExtractPackage(title, 0, name, extracted);
  // Each extracted file is deleted, so runs do not pile files up.
  for (const std::string& path : extracted) unlink(path.c_str());
  if (title.GetRoot()) {
    // The list is emptied before numbering, so only this title's pages are in it.
    title.PageList().clear();
    title.NumberPages();
    // Guarded because back() on an empty list is undefined.
    if (!title.PageList().empty()) title.UpdatePageVariables(*title.PageList().back());
    std::u16string xml;
    title.DumpVariablesXml(xml, false);
    for (const auto& resource : title.Resources()) ReadPackagedResource(*resource);
  }
  return 0;
}
