// Feeds arbitrary Base texts and asked-for paths to the rules of what a Flash movie may read,
// in a folder tree set up once: a title folder with a subfolder, a folder of shared files, a
// folder beside them that no movie may read, and links from inside the title folder to it.
// Checks, besides the absence of crashes, that every file a movie is given lies inside the
// folders it may read (or is the packaged file its host supplied), that a file inside them
// named exactly is given, that the host is asked only about paths inside them, and that a
// local Base is a folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/TempFolder.h"
#include "platform/media/FlashFiles.h"
#include "platform/system/FileNameCase.h"
#include "platform/system/Utf.h"

namespace {

namespace fs = std::filesystem;

// The tree, made once.
fs::path MakeTree() {
  static const fuzzing::TempFolder folder("flash_files_fuzz");
  const fs::path& root = folder.path;
  for (const char* name : {"Title/Media/Deeper", "Shared/Sub", "Secret", "Title-beside", "Written"})
    fs::create_directories(root / name);
  for (const char* file :
       {"Title/Movie.swf", "Title/Media/Clip.flv", "Title/Media/Deeper/Note.txt", "Shared/Library.swf",
        "Shared/Sub/Data.xml", "Secret/Key.txt", "Title-beside/Near.txt", "Written/Packed.swf"})
    std::ofstream(root / file) << "x";
  fs::create_directory_symlink("../Secret", root / "Title/Escape");
  fs::create_symlink("../../Secret/Key.txt", root / "Title/Media/Key-link.txt");
  fs::create_symlink("Deeper/Note.txt", root / "Title/Media/Note-link.txt");
  fs::create_symlink("Loop", root / "Title/Loop");
  fs::create_directory_symlink("../Title", root / "Shared/Back");
  return root;
}

const fs::path& Root() {
  static const fs::path root = MakeTree();
  return root;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  const std::string text = path.string();
  const std::string prefix = folder.string() + "/";
  return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The movies, by where they stand: the folder they may read besides the access's folders.
struct Movie {
  const char* path;
  const char* folder;  // empty: the movie's folder does not exist
};
constexpr Movie kMovies[] = {
    {"Title/Movie.swf", "Title"},
    {"Title/Media/Clip.swf", "Title/Media"},
    {"Gone/Movie.swf", ""},
    {"Title/Escape/Movie.swf", "Secret"},
};

}  // namespace

// Input: a selector byte (the movie; whether Shared is a folder of the access; whether the
// host supplies packaged files), then Base, a NUL byte, and the path asked for (taken below
// the tree's root unless the selector says otherwise).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const fs::path& root = Root();
  const std::uint8_t selector = data[0];
  const Movie& movie = kMovies[selector % std::size(kMovies)];
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = rest.find('\0');
  const std::string base = rest.substr(0, cut);
  const std::string asked = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
  const std::string movie_path = (root / movie.path).string();

  const std::string address = platform::FlashBaseAddress(movie_path, platform::Utf8ToWide(base));
  // A local Base is a folder of this machine, or the movie's own folder.
  const std::string scheme = platform::FoldAsciiCase(address.substr(0, 8));
  if (!scheme.starts_with("http://") && !scheme.starts_with("https://")) {
    std::error_code error;
    const std::string own = fs::path(movie_path).parent_path().string() + "/";
    if (address.empty() || address.front() != '/' || address.back() != '/' ||
        (!fs::is_directory(address, error) && address != own))
      std::abort();
  }

  std::vector<fs::path> allowed;
  if (*movie.folder) allowed.push_back(root / movie.folder);
  platform::FlashFileAccess access;
  if (selector & 0x10) {
    access.folders.push_back((root / "Shared").string());
    allowed.push_back(root / "Shared");
  }
  const fs::path packed = root / "Written/Packed.swf";
  const auto inside_allowed = [&](const fs::path& path) {
    for (const fs::path& folder : allowed) {
      if (Inside(path, folder)) return true;
    }
    return false;
  };
  if (selector & 0x20) {
    access.find_missing = [&](const std::string& path) {
      // Only about paths inside the folders, resolved: never about one that leads out.
      if (!inside_allowed(fs::path(path))) std::abort();
      return path.ends_with(".swf") ? packed.string() : std::string();
    };
  }

  const std::string path = (selector & 0x40) ? asked : root.string() + "/" + asked;
  const std::string file = platform::FlashMovieFile(movie_path, access, path);
  std::error_code error;
  if (!file.empty()) {
    if (!fs::is_regular_file(file, error)) std::abort();
    const fs::path real = fs::canonical(file, error);
    if (error || (!inside_allowed(real) && real != packed)) std::abort();
  }
  // And a file of the folders, named exactly, is never refused.
  if (!path.empty() && path.front() == '/') {
    const fs::path real = fs::canonical(path, error);
    if (!error && inside_allowed(real) && fs::is_regular_file(real, error) && file != real.string()) std::abort();
  }
  return 0;
}
