#pragma once
// Internal to the platform layer: pictures held in memory (the program's own resources, pictures
// inside rich text) read in the format they are known to be in.

#include <cstddef>

class QImage;

namespace platform {

// Reads the picture in `format` ("PNG", "JPEG", "ICO" ...) from `size` bytes at `data`; a null
// image when the bytes are not a picture of that format. Unlike Qt's own loaders, which offer
// the bytes to every image-format plug-in installed (and so load them all) before the one named,
// it opens at most the plug-in of that format.
QImage ReadPicture(const unsigned char* data, std::size_t size, const char* format);

}  // namespace platform
