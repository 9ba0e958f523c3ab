#pragma once
// Pictures from image files, bytes in memory and the built-in pictures, through the image
// library.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/win/Bitmap.h"

// Nothing when the file cannot be read as a picture (UTF-8 path).
std::optional<platform::Bitmap> LoadPictureFile(const std::string& path);
std::optional<platform::Bitmap> LoadPictureBytes(std::span<const std::uint8_t> bytes);
// A built-in picture by its number ("bitmaps/139.bmp").
std::optional<platform::Bitmap> LoadPictureResource(std::uint32_t id);
