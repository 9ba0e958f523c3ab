#pragma once
// Stored Windows-style paths of resources turned into files of this system.

#include <string>
#include <string_view>

// The local file a stored path names: '\' read as '/', each name matched ignoring case when
// no file of the exact name exists. A drive path ("D:\...") names nothing here and gives an
// empty text.
std::string LocalResourcePath(std::u16string_view path);
