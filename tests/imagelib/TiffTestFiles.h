// Building small TIFF files byte by byte for the reader's tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ImageTestSupport.h"

namespace imagetest {

struct TiffTag {
  uint16_t tag;
  uint16_t type;  // 1 BYTE, 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL (values in pairs), 11 FLOAT
  std::vector<uint32_t> values;
  // When set, the count written instead of the values' count, with `values[0]` (or 0) as the
  // value field, so that a tag can claim values the file does not hold.
  uint32_t rawCount = 0;
};

struct TiffSpec {
  bool bigEndian = false;
  uint16_t version = 42;
  std::vector<TiffTag> tags;
  std::vector<Bytes> strips;  // placed after the header; their offsets become StripOffsets
  bool stripOffsets = true;   // add the StripOffsets tag for the strips
  bool stripsLast = false;    // one strip, placed at the very end of the file
};

class TiffWriter {
 public:
  explicit TiffWriter(bool bigEndian) : big_(bigEndian) {}
  Bytes bytes;
  void U16(uint32_t v, size_t at) { Put(v, 2, at); }
  void U32(uint32_t v, size_t at) { Put(v, 4, at); }
  void Append(uint32_t v, int size) {
    bytes.resize(bytes.size() + static_cast<size_t>(size));
    Put(v, size, bytes.size() - static_cast<size_t>(size));
  }

 private:
  void Put(uint32_t v, int size, size_t at) {
    for (int i = 0; i < size; ++i) bytes[at + static_cast<size_t>(i)] = uint8_t(v >> (8 * (big_ ? size - 1 - i : i)));
  }
  bool big_;
};

inline int TiffSize(uint16_t type) {
  switch (type) {
    case 3:
    case 8: return 2;
    case 4:
    case 9:
    case 11: return 4;
    case 5: return 4;  // written as 32-bit halves
    default: return 1;
  }
}

inline Bytes MakeTiff(const TiffSpec& spec) {
  TiffWriter w(spec.bigEndian);
  w.bytes = {uint8_t(spec.bigEndian ? 'M' : 'I'), uint8_t(spec.bigEndian ? 'M' : 'I')};
  w.Append(spec.version, 2);
  w.Append(0, 4);  // the directory's offset, filled in below
  std::vector<TiffTag> tags = spec.tags;
  TiffTag offsets{273, 4, {}};
  for (const Bytes& strip : spec.strips) {
    if (spec.stripsLast) {
      offsets.values.push_back(0);
      break;
    }
    offsets.values.push_back(static_cast<uint32_t>(w.bytes.size()));
    w.bytes.insert(w.bytes.end(), strip.begin(), strip.end());
  }
  if (spec.stripOffsets) tags.push_back(offsets);
  if (w.bytes.size() % 2) w.bytes.push_back(0);
  const size_t directory = w.bytes.size();
  w.U32(static_cast<uint32_t>(directory), 4);
  w.Append(static_cast<uint32_t>(tags.size()), 2);
  std::vector<std::pair<size_t, const TiffTag*>> later;
  size_t lastStripField = 0;
  for (const TiffTag& t : tags) {
    if (t.tag == 273) lastStripField = w.bytes.size() + 8;
    const uint32_t count =
        t.rawCount ? t.rawCount : static_cast<uint32_t>(t.type == 5 ? t.values.size() / 2 : t.values.size());
    w.Append(t.tag, 2);
    w.Append(t.type, 2);
    w.Append(count, 4);
    const size_t field = w.bytes.size();
    w.Append(0, 4);
    const size_t size = t.values.size() * static_cast<size_t>(TiffSize(t.type));
    if (t.rawCount) {
      w.U32(t.values.empty() ? 0 : t.values[0], field);
    } else if (size <= 4) {
      for (size_t i = 0; i < t.values.size(); ++i) {
        const int s = TiffSize(t.type);
        if (s == 2)
          w.U16(t.values[i], field + 2 * i);
        else if (s == 4)
          w.U32(t.values[i], field);
        else
          w.bytes[field + i] = uint8_t(t.values[i]);
      }
    } else {
      later.emplace_back(field, &t);
    }
  }
  w.Append(0, 4);  // no next directory
  for (auto& [field, t] : later) {
    w.U32(static_cast<uint32_t>(w.bytes.size()), field);
    for (uint32_t v : t->values) w.Append(v, TiffSize(t->type));
  }
  if (spec.stripsLast) {
    w.U32(static_cast<uint32_t>(w.bytes.size()), lastStripField);
    w.bytes.insert(w.bytes.end(), spec.strips[0].begin(), spec.strips[0].end());
  }
  return w.bytes;
}

// Replaces a tag of the list (or adds it); an empty value list removes it.
inline std::vector<TiffTag> With(std::vector<TiffTag> tags, TiffTag tag) {
  tags.erase(std::remove_if(tags.begin(), tags.end(), [&](const TiffTag& t) { return t.tag == tag.tag; }), tags.end());
  if (!tag.values.empty() || tag.rawCount) tags.push_back(tag);
  return tags;
}

inline std::vector<TiffTag> Without(const std::vector<TiffTag>& tags, uint16_t tag) { return With(tags, {tag, 3, {}}); }

// A chunky 8-bit RGB image of width x height in one uncompressed strip.
inline std::vector<TiffTag> RgbTags(uint32_t width, uint32_t height) {
  return {{256, 4, {width}}, {257, 4, {height}}, {258, 3, {8, 8, 8}}, {259, 3, {1}},
          {262, 3, {2}},     {277, 3, {3}},      {278, 4, {height}}};
}

inline std::vector<TiffTag> GreyTags(uint32_t width, uint32_t height, uint32_t bits) {
  return {{256, 4, {width}}, {257, 4, {height}}, {258, 3, {bits}}, {259, 3, {1}}, {262, 3, {1}}, {277, 3, {1}}};
}

}  // namespace imagetest
