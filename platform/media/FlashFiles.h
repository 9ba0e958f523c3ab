#pragma once
// The files a movie that the Flash runtime plays may read, and where its relative addresses
// lead (the control's Base).

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct FlashFileAccess {
  // The folders whose files, and those of their subfolders, the movie may read (besides its own
  // folder, which it always may).
  std::vector<std::string> folders;
  // Asked for a path inside those folders where no file is: the file to read in its place (a
  // packaged title's file, written out on request), or empty.
  std::function<std::string(const std::string& path)> find_missing = {};
};

// Where the movie's relative addresses lead, as Base names it: an http or https address as
// written; else a local folder, absolute and ending in '/': Base read as a folder ('\' as '/',
// names matched ignoring case) relative to the movie's folder, or that folder itself when Base
// is empty, "." or names no folder of this machine (a drive path, another kind of address).
std::string FlashBaseAddress(const std::string& movie_path, const std::u16string& base);

// The local file that the movie asking for `path` (absolute, '/'-separated) reads: the file of
// that path, names matched ignoring case, when it lies inside the movie's folder or one of the
// access's folders once links and ".." are resolved; else, for a path inside them where no file
// is, what the access's find_missing gives; else empty.
std::string FlashMovieFile(const std::string& movie_path, const FlashFileAccess& access, const std::string& path);

}  // namespace platform
