#pragma once
// Small Flash video (FLV) files for tests, written from the FLV file format: the 9-byte header,
// tags of audio, video or script data with their time stamps, and the AMF0 values that script
// tags carry (numbers, strings, objects, ECMA and strict arrays).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace flvbytes {

using Bytes = std::vector<std::uint8_t>;

// AMF0 values, each with its marker.
Bytes Number(double value);
Bytes String(const std::string& text);
Bytes Object(const std::vector<std::pair<std::string, Bytes>>& properties);
Bytes EcmaArray(const std::vector<std::pair<std::string, Bytes>>& properties);
Bytes StrictArray(const std::vector<Bytes>& values);

struct Tag {
  std::uint8_t type = 18;  // 8 audio, 9 video, 18 script data
  std::uint32_t time_ms = 0;
  Bytes body;
};

// A script tag: the name as an AMF0 string, then the value.
Tag Script(const std::string& name, const Bytes& value, std::uint32_t time_ms = 0);
// An onCuePoint tag for a named point at a time in milliseconds.
Tag CuePoint(const std::string& name, std::uint32_t time_ms);
Bytes WriteFlv(const std::vector<Tag>& tags);
// The tags alone, each followed by its size, to append to an FLV file.
Bytes WriteTags(const std::vector<Tag>& tags);

}  // namespace flvbytes
