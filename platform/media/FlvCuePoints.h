#pragma once
// The cue points of a Flash video (FLV) file: each "onCuePoint" script tag (an AMF0 object or
// ECMA array with "name" and "time" in seconds, the tag's time stamp when "time" is missing),
// and the "cuePoints" list of the "onMetaData" tag. Tag headers are walked without reading the
// audio and video they carry; every size is checked against the bytes that remain, AMF
// values nest at most kMaxAmfDepth deep, and at most kMaxFlvCuePoints are kept.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct FlvCuePoint {
  std::u16string name;
  std::int64_t time_ms = 0;
};

inline constexpr std::size_t kMaxFlvCuePoints = 4096;
inline constexpr int kMaxAmfDepth = 16;
// Script tags larger than this are skipped (cue points and metadata are small).
inline constexpr std::uint32_t kMaxFlvScriptTagBytes = 1024 * 1024;

// The cue points in time order (a point named by both lists once); empty for anything that is
// not an FLV file.
std::vector<FlvCuePoint> ParseFlvCuePoints(const std::uint8_t* data, std::size_t size);
// Reads the tags of the file (UTF-8 path).
std::vector<FlvCuePoint> ReadFlvCuePointsFile(const std::string& path);

}  // namespace platform
