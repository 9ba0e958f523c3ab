// Splits arbitrary bytes as a web GIF into its state pictures: the splitter copies blocks by
// the lengths the file states, so it must stop at the end of the input whatever they say.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz/TempFolder.h"
#include "imagelib.h"

namespace {

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// A private folder for the input and the parts.
const std::filesystem::path& WorkFolder() {
  static const fuzzing::TempFolder folder("gif_split_fuzz");
  return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path& folder = WorkFolder();
  const std::filesystem::path input = folder / "input.gif";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  // The first byte picks how many parts are wanted (-1 for all).
  const std::int32_t wanted = size ? std::int32_t(data[0] % 7) - 1 : -1;
  std::int32_t count = 0;
  ImageSplitWebImage(Wide(input.string()).c_str(), Wide((folder / "part").string()).c_str(), &count, wanted);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path() != input) std::filesystem::remove(entry.path(), error);
  }
  return 0;
}
