/*
 * Turns each unfiltered PNG row, or one interlace pass's part of a row, into pixels of a bottom-up
 * DIB in the output form the layout chooses. Samples first narrows each sample to one byte: it
 * keeps the high byte of 16-bit samples and unpacks sub-byte values into the scratch row. Row then
 * places pixel i at column x0 + i x dx of the target row. For mask outputs it also writes the mask
 * half that lies to the right of the image half in the same DIB row.
 */
#include "PngPixels.h"

#include <cstring>

#include "RedBlueSwap.h"

namespace imagelib {
namespace {

// Truncating division: colour 200 at alpha 128 gives 25600 / 255 = 100.
inline uint8_t Premultiply(uint32_t colour, uint32_t alpha) { return static_cast<uint8_t>(colour * alpha / 255); }

}  // namespace

PngPixelWriter::PngPixelWriter(const PngPixelLayout& layout) : layout_(layout) {
  // Only depths other than 8 need the scratch row. One byte per sample for a whole image row
  // covers both the 16-bit and the sub-byte cases.
  if (layout_.depth != 8) samples_.assign(static_cast<size_t>(layout_.width) * layout_.samples, 0);
}

const uint8_t* PngPixelWriter::Samples(const uint8_t* raw, uint32_t pixels) {
  const uint32_t depth = layout_.depth;
  if (depth == 8) return raw;
  uint8_t* out = samples_.data();
  if (depth == 16) {
    const size_t count = static_cast<size_t>(pixels) * layout_.samples;
    // PNG stores 16-bit samples big-endian, so raw[2 x i] is the high byte.
    for (size_t i = 0; i < count; ++i) out[i] = raw[2 * i];
    return out;
  }
  const uint32_t mask = (1u << depth) - 1;
  for (uint32_t i = 0; i < pixels; ++i) {
    const uint32_t bit = i * depth;
    // Pixels pack from the high bits. At depth 2, pixel 5 starts at bit 10, so it is bits 5 and 4
    // of byte 1 (shift 8 - 2 - 2 = 4).
    out[i] = static_cast<uint8_t>((raw[bit / 8] >> (8 - depth - bit % 8)) & mask);
  }
  return out;
}

void PngPixelWriter::Row(const uint8_t* raw, uint32_t pixels, const PngPass& pass, uint32_t y) {
  const PngPixelLayout& l = layout_;
  if (y >= l.height) return;
  // Image row 0 goes to the last DIB row. Rows at or beyond the height are ignored above.
  uint8_t* row = l.pixels + l.stride * (l.height - 1 - y);
  const uint32_t x0 = pass.x0, dx = pass.dx, spp = l.samples;
  // A plain row whose samples already have the output's layout is copied as it is.
  if (l.output == PngOutput::Index && dx == 1 && spp == 1 && l.depth == l.output_bits) {
    // The row's bytes are copied whole, rounded up to a byte: 10 pixels at 4 bits take 5 bytes.
    std::memcpy(row, raw, (static_cast<size_t>(pixels) * l.depth + 7) / 8);
    return;
  }
  const uint8_t* s = Samples(raw, pixels);
  switch (l.output) {
    case PngOutput::Index:
      if (l.output_bits == 8) {
        for (uint32_t i = 0, x = x0; i < pixels; ++i, x += dx) row[x] = s[i * spp];
      } else if (l.output_bits == 4) {
        // Even columns take the high nibble and odd ones the low nibble, so x 5 goes to the low
        // half of byte 2. Values are ORed in, so the target bytes must start at zero; the 1-bit
        // case below does the same.
        for (uint32_t i = 0, x = x0; i < pixels; ++i, x += dx)
          row[x / 2] |= static_cast<uint8_t>((x % 2) ? s[i * spp] : s[i * spp] << 4);
      } else {
        for (uint32_t i = 0, x = x0; i < pixels; ++i, x += dx)
          row[x / 8] |= static_cast<uint8_t>((s[i * spp] & 1) << (7 - x % 8));
      }
      break;
    case PngOutput::IndexMask: {
      // The mask half begins one image width into the row, since indices here are one byte each. A
      // transparent pixel shows the black entry in the image half and the white entry in the mask.
      uint8_t* mask = row + l.width;
      for (uint32_t i = 0, x = x0; i < pixels; ++i, x += dx) {
        const uint8_t v = s[i * spp];
        const bool clear = v == l.transparent;
        row[x] = clear ? l.black : v;
        mask[x] = clear ? l.white : l.black;
      }
      break;
    }
    case PngOutput::Bgr:
      if (dx == 1 && (spp == 3 || spp == 4)) {
        (spp == 3 ? RgbToBgr : RgbaToBgr)(s, row + 3 * x0, pixels, true);
        break;
      }
      for (uint32_t i = 0, x = x0; i < pixels; ++i, x += dx) {
        const uint8_t* p = s + i * spp;
        uint8_t* o = row + 3 * x;
        o[0] = p[2];
        o[1] = p[1];
        o[2] = p[0];
      }
      break;
    case PngOutput::BgrMask: {
      uint8_t* mask = row + 3 * static_cast<size_t>(l.width);
      for (uint32_t i = 0, x = x0; i < pixels; ++i, x += dx) {
        const uint8_t* p = s + i * spp;
        uint8_t* o = row + 3 * x;
        // Only the high bytes of 16-bit samples are compared with the key. A match gives black in
        // the image half and 255 in each mask byte.
        if (p[0] == l.key[0] && p[1] == l.key[1] && p[2] == l.key[2]) {
          o[0] = o[1] = o[2] = 0;
          mask[3 * x] = mask[3 * x + 1] = mask[3 * x + 2] = 255;
        } else {
          o[0] = p[2];
          o[1] = p[1];
          o[2] = p[0];
          mask[3 * x] = mask[3 * x + 1] = mask[3 * x + 2] = 0;
        }
      }
      break;
    }
    case PngOutput::Premultiplied:
      for (uint32_t i = 0, x = x0; i < pixels; ++i, x += dx) {
        const uint8_t* p = s + i * spp;
        uint8_t* o = row + 4 * x;
        if (l.grey_colour) {
          const uint32_t a = p[1];
          o[0] = o[1] = o[2] = Premultiply(p[0], a);
          o[3] = static_cast<uint8_t>(a);
        } else {
          const uint32_t a = p[3];
          o[0] = Premultiply(p[2], a);
          o[1] = Premultiply(p[1], a);
          o[2] = Premultiply(p[0], a);
          o[3] = static_cast<uint8_t>(a);
        }
      }
      break;
    case PngOutput::Lookup:
      // Each index picks its four precomputed bytes, so tRNS alphas apply without per-pixel
      // arithmetic.
      for (uint32_t i = 0, x = x0; i < pixels; ++i, x += dx) std::memcpy(row + 4 * x, l.table[s[i * spp]], 4);
      break;
    case PngOutput::KeyedBgra:
      for (uint32_t i = 0, x = x0; i < pixels; ++i, x += dx) {
        const uint8_t* p = s + i * spp;
        uint8_t* o = row + 4 * x;
        // The key colour becomes fully transparent black; every other pixel is opaque.
        if (p[0] == l.key[0] && p[1] == l.key[1] && p[2] == l.key[2]) {
          o[0] = o[1] = o[2] = o[3] = 0;
        } else {
          o[0] = p[2];
          o[1] = p[1];
          o[2] = p[0];
          o[3] = 255;
        }
      }
      break;
  }
}

}  // namespace imagelib
