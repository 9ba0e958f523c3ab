// libpng as the reference decoder of the PNG reader's tests and benchmark.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pngref {

struct Image {
  bool ok = false;
  uint32_t width = 0, height = 0;
  int colourType = 0, depth = 0;
  bool trns = false;
  std::vector<uint8_t> rgba;   // top-down, 8 bits per channel (16-bit samples keep their high byte)
  std::vector<uint8_t> index;  // palette images: one index per pixel
  int lastTransparent = -1;    // palette images: the last entry whose alpha is below 255
  uint16_t key[3] = {};        // grey or colour images: the transparent grey (key[0]) or colour
};

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t position;
};

inline void ReadFromMemory(png_structp png, png_bytep to, png_size_t count) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (count > reader->size - reader->position) png_error(png, "read past the end");
  std::memcpy(to, reader->data + reader->position, count);
  reader->position += count;
}

inline void Quiet(png_structp, png_const_charp) {}

// Decodes to RGBA (`indices` false) or to one palette index per pixel.
inline bool Decode(const uint8_t* data, size_t size, bool indices, Image& image) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Quiet, Quiet);
  png_infop info = png_create_info_struct(png);
  Reader reader{data, size, 0};
  std::vector<png_bytep> rows;
  std::vector<uint8_t>* out = indices ? &image.index : &image.rgba;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_read_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.colourType = png_get_color_type(png, info);
  image.depth = png_get_bit_depth(png, info);
  image.trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_color_16p colour = nullptr;
  if (image.trns && png_get_tRNS(png, info, nullptr, nullptr, &colour) && colour) {
    image.key[0] = image.colourType == PNG_COLOR_TYPE_GRAY ? colour->gray : colour->red;
    image.key[1] = colour->green;
    image.key[2] = colour->blue;
  }
  if (indices) {
    png_set_packing(png);
    png_bytep alphas = nullptr;
    int count = 0;
    if (image.trns && png_get_tRNS(png, info, &alphas, &count, nullptr))
      for (int i = 0; i < count; ++i)
        if (alphas[i] != 255) image.lastTransparent = i;
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  out->assign(rowBytes * image.height, 0);
  for (uint32_t y = 0; y < image.height; ++y) rows.push_back(out->data() + rowBytes * y);
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

inline Image Reference(const std::vector<uint8_t>& data) {
  Image image;
  image.ok = Decode(data.data(), data.size(), false, image);
  if (image.ok && image.colourType == PNG_COLOR_TYPE_PALETTE) image.ok = Decode(data.data(), data.size(), true, image);
  return image;
}

}  // namespace pngref
