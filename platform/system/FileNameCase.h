#pragma once
// Paths written where file names ignore case (titles and movies made on Windows) turned into
// the files they name here.

#include <string>
#include <string_view>

namespace platform {

// `text` with A-Z as a-z: file names compared as Windows compares them, for ASCII letters.
std::string FoldAsciiCase(std::string text);

// The path with each name that no entry has exactly matched, ignoring ASCII case, against the
// entries of its folder; a name that matches nothing stays as written. `path` is '/'-separated,
// absolute or relative; "." and doubled separators drop out, ".." stays.
std::string MatchFileNameCase(std::string_view path);

}  // namespace platform
