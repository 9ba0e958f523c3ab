#pragma once
// The header of a Flash movie (SWF): signature "FWS" (plain), "CWS" (zlib body) or "ZWS" (LZMA
// body), version,
// declared length, frame rectangle, frame rate and frame count, and the background colour when
// one of the first tags sets it. Only the front of the movie is read: the file's first
// kMaxFileBytes and at most kMaxBodyBytes of its decompressed body, so any input, whatever it
// declares, costs a bounded amount of memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/GdiTypes.h"

namespace platform {

struct SwfHeader {
  bool compressed = false;  // "CWS"
  bool lzma = false;        // "ZWS"
  std::uint8_t version = 0;
  std::uint32_t declared_length = 0;
  // The frame in pixels (twips / 20, truncated).
  int width = 0;
  int height = 0;
  // Frames a second (8.8 fixed point in the file) and the number of frames.
  double frame_rate = 0;
  std::uint16_t frame_count = 0;
  std::optional<COLORREF> background;
};

struct SwfHeaderResult {
  std::optional<SwfHeader> header;
  const char* error = nullptr;  // why there is none
};

inline constexpr std::size_t kMaxSwfFileBytes = 256 * 1024;
inline constexpr std::size_t kMaxSwfBodyBytes = 64 * 1024;
// Frames larger than this (in pixels, either side) are taken as damaged.
inline constexpr int kMaxSwfFrameSide = 8192;

SwfHeaderResult ParseSwfHeader(const std::uint8_t* data, std::size_t size);
// Reads the front of the file (UTF-8 path) and parses it.
SwfHeaderResult ReadSwfHeaderFile(const std::string& path);

}  // namespace platform
