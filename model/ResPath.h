#pragma once
// Stored Windows-style paths of resources turned into files of this system.

#include <string>
#include <string_view>

class CRes;

// The local file a stored path names: '\' read as '/', each name matched ignoring case when
// no file of the exact name exists. A drive path ("D:\...") names nothing here and gives an
// empty text.
std::string LocalResourcePath(std::u16string_view path);

// The file of a resource's stored full path; a path this machine cannot have keeps its stored
// form (opening it fails, and messages name it as the title does).
std::string ResourceFilePath(const CRes& resource);
