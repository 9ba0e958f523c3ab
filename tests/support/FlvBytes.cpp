/*
 * Writes FLV files and the AMF0 values their script tags carry, with every number in big-endian
 * order through Put. Each value starts with its marker byte: 0 number, 2 string, 3 object, 8 ECMA
 * array, 10 strict array.
 */
#include "tests/support/FlvBytes.h"

#include <bit>

namespace flvbytes {
namespace {

// Appends the low `bytes` bytes of value, most significant first: Put(out, 0x0102, 2) appends 01
// 02.
void Put(Bytes& out, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(std::uint8_t(value >> (8 * i)));
}

void PutKey(Bytes& out, const std::string& key) {
  Put(out, key.size(), 2);
  out.insert(out.end(), key.begin(), key.end());
}

void PutProperties(Bytes& out, const std::vector<std::pair<std::string, Bytes>>& properties) {
  for (const auto& [key, value] : properties) {
    PutKey(out, key);
    out.insert(out.end(), value.begin(), value.end());
  }
  // An empty key followed by marker 9 (bytes 00 00 09) ends an object or ECMA array.
  PutKey(out, "");
  out.push_back(9);
}

}  // namespace

Bytes Number(double value) {
  Bytes out{0};
  // The double's IEEE bits, most significant byte first.
  Put(out, std::bit_cast<std::uint64_t>(value), 8);
  return out;
}

Bytes String(const std::string& text) {
  Bytes out{2};
  PutKey(out, text);
  return out;
}

Bytes Object(const std::vector<std::pair<std::string, Bytes>>& properties) {
  Bytes out{3};
  PutProperties(out, properties);
  return out;
}

Bytes EcmaArray(const std::vector<std::pair<std::string, Bytes>>& properties) {
  Bytes out{8};
  // The ECMA array carries its count, yet still ends with the end marker.
  Put(out, properties.size(), 4);
  PutProperties(out, properties);
  return out;
}

Bytes StrictArray(const std::vector<Bytes>& values) {
  Bytes out{10};
  Put(out, values.size(), 4);
  for (const Bytes& value : values) out.insert(out.end(), value.begin(), value.end());
  return out;
}

Tag Script(const std::string& name, const Bytes& value, std::uint32_t time_ms) {
  Tag tag{.type = 18, .time_ms = time_ms, .body = String(name)};
  tag.body.insert(tag.body.end(), value.begin(), value.end());
  return tag;
}

Tag CuePoint(const std::string& name, std::uint32_t time_ms) {
  return Script("onCuePoint",
                Object({{"name", String(name)}, {"time", Number(time_ms / 1000.0)}, {"type", String("event")}}),
                time_ms);
}

Bytes WriteTags(const std::vector<Tag>& tags) {
  Bytes out;
  for (const Tag& tag : tags) {
    out.push_back(tag.type);
    Put(out, tag.body.size(), 3);
    // The low 24 bits of the time, then its top 8 bits as the extended byte; the three zero bytes
    // after them are the stream id.
    Put(out, tag.time_ms & 0xFFFFFF, 3);
    out.push_back(std::uint8_t(tag.time_ms >> 24));
    Put(out, 0, 3);
    out.insert(out.end(), tag.body.begin(), tag.body.end());
    // The tag's size after it: 11 header bytes plus the body, so a 20-byte body gives 31.
    Put(out, 11 + tag.body.size(), 4);
  }
  return out;
}

Bytes WriteFlv(const std::vector<Tag>& tags) {
  // "FLV", version 1, flags 5 (audio and video present), a header size of 9, then a first
  // previous-tag size of 0.
  Bytes out{'F', 'L', 'V', 1, 5, 0, 0, 0, 9, 0, 0, 0, 0};
  const Bytes body = WriteTags(tags);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace flvbytes
