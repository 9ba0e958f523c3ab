// libjpeg-turbo's own decoding and encoding, used by the JPEG tests as the reference. The
// decoder chooses its settings from the display depth on its own, the way the image library
// is meant to, so that a misreading is not shared by both.
#pragma once

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "ImageTestSupport.h"

namespace imagetest {

struct ReferenceImage {
  int width = 0;
  int height = 0;
  int bits = 0;                                 // 8 for grey or quantised output, else 24
  Bytes rgb;                                    // top-down red, green, blue, through the colour map when quantised
  std::vector<std::array<uint8_t, 3>> colours;  // the colour map, when quantised
  bool ok = false;  // every row was decoded (what follows the rows may still be fatal to libjpeg)
};

struct ReferenceSettings {
  int depth = 16;
  unsigned scaleDenominator = 1;
  std::vector<std::array<uint8_t, 3>> callerColours;  // used when non-empty and depth > 4
};

struct ReferenceDecoder {
  jpeg_decompress_struct cinfo{};
  struct Errors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
  } errors{};
  std::vector<std::array<uint8_t, 3>> map;
  std::vector<JSAMPLE> row;
  ReferenceImage image;
};

inline void QuietOutput(j_common_ptr) {}
[[noreturn]] inline void JumpOut(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ReferenceDecoder::Errors*>(cinfo->err)->jump, 1);
}

// Everything lives in the decoder record, so libjpeg's jump out of a fatal error skips no
// C++ object; the image then holds what was decoded, and ok tells whether every row was.
inline void ReferenceDecodeInto(ReferenceDecoder* d, const Bytes& data, const ReferenceSettings& settings) {
  jpeg_decompress_struct& cinfo = d->cinfo;
  cinfo.err = jpeg_std_error(&d->errors.pub);
  d->errors.pub.output_message = QuietOutput;
  d->errors.pub.error_exit = JumpOut;
  if (setjmp(d->errors.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
  jpeg_read_header(&cinfo, TRUE);
  const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  cinfo.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Grey is quantised only on palette displays; colour too.
  cinfo.quantize_colors = settings.depth <= 8 ? TRUE : FALSE;
  cinfo.two_pass_quantize = FALSE;
  cinfo.desired_number_of_colors = settings.depth <= 4 ? 15 : settings.depth <= 8 ? 240 : 256;
  cinfo.scale_num = 1;
  cinfo.scale_denom = settings.scaleDenominator;
  if (settings.depth <= 4) {
    d->map = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0}, {0, 0, 128},
              {128, 0, 128}, {0, 128, 128}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
              {255, 255, 0}, {0, 0, 255},   {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
  } else {
    for (const auto& c : settings.callerColours)
      if (std::find(d->map.begin(), d->map.end(), c) == d->map.end() && d->map.size() < 256) d->map.push_back(c);
  }
  if (!d->map.empty()) {
    cinfo.colormap = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(d->map.size()), 3);
    for (size_t i = 0; i < d->map.size(); ++i)
      for (int c = 0; c < 3; ++c) cinfo.colormap[c][i] = d->map[i][c];
    cinfo.actual_number_of_colors = static_cast<int>(d->map.size());
  }
  jpeg_start_decompress(&cinfo);
  ReferenceImage& image = d->image;
  image.width = static_cast<int>(cinfo.output_width);
  image.height = static_cast<int>(cinfo.output_height);
  image.bits = cinfo.output_components == 1 ? 8 : 24;
  d->row.resize(size_t{cinfo.output_width} * cinfo.output_components);
  JSAMPROW rows[1] = {d->row.data()};
  while (cinfo.output_scanline < cinfo.output_height) {
    jpeg_read_scanlines(&cinfo, rows, 1);
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x) {
      if (cinfo.output_components == 3) {
        image.rgb.insert(image.rgb.end(), {d->row[3 * x], d->row[3 * x + 1], d->row[3 * x + 2]});
      } else {
        const int v = d->row[x];
        for (int c = 0; c < 3; ++c) {
          if (!cinfo.quantize_colors)
            image.rgb.push_back(static_cast<uint8_t>(v));
          else
            image.rgb.push_back(cinfo.colormap[cinfo.out_color_components == 3 ? c : 0][v]);
        }
      }
    }
  }
  if (cinfo.quantize_colors)
    for (int i = 0; i < cinfo.actual_number_of_colors; ++i)
      image.colours.push_back({cinfo.colormap[0][i], cinfo.colormap[cinfo.out_color_components == 3 ? 1 : 0][i],
                               cinfo.colormap[cinfo.out_color_components == 3 ? 2 : 0][i]});
  image.ok = true;
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
}

inline ReferenceImage ReferenceDecode(const Bytes& data, const ReferenceSettings& settings = {}) {
  auto decoder = std::make_unique<ReferenceDecoder>();
  ReferenceDecodeInto(decoder.get(), data, settings);
  return decoder->image;
}

// A JPEG of top-down RGB pixels, written by libjpeg itself (restart markers every row of blocks
// when asked; in grey when asked).
inline Bytes ReferenceEncode(const Bytes& rgb, int width, int height, int quality, bool restarts = false,
                             bool grey = false) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (restarts) cinfo.restart_in_rows = 1;
  if (grey) jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPLE*>(rgb.data()) + size_t{cinfo.next_scanline} * width * 3;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes result(out, out + size);
  std::free(out);
  return result;
}

// A smooth test picture of top-down RGB pixels.
inline Bytes Gradient(int width, int height) {
  Bytes rgb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgb.insert(rgb.end(), {uint8_t(x * 255 / std::max(1, width - 1)), uint8_t(y * 255 / std::max(1, height - 1)),
                             uint8_t((x + y) * 127 / std::max(1, width + height - 2) + 64)});
  return rgb;
}

}  // namespace imagetest
