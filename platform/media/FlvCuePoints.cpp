/*
 * Finds the cue points of an FLV file by walking its tag headers and decoding only script-data
 * tags as AMF0. ReadFlvCuePointsFile seeks through the file, copies the file header and each
 * script tag (its tag header included, so the time stamp survives) into one buffer, and hands that
 * to ParseFlvCuePoints, which walks the same layout in memory. ReadScriptTag reads an "onCuePoint"
 * object or the "cuePoints" list of "onMetaData" through AmfReader, which keeps only "name" and
 * "time" in CueFields and skips every other value. MakeCue turns those fields into points, which
 * are then capped, sorted by time and rid of adjacent repeats.
 */
#include "platform/media/FlvCuePoints.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>

#include "platform/system/Utf.h"

namespace platform {
namespace {

// FLV tag type of script data; the type is the low five bits of a tag's first byte.
constexpr std::uint8_t kScriptTag = 18;
// The file header holds the signature, version, flags and a 4-byte header size; a tag header holds
// type, 3-byte length, 4-byte time stamp and 3-byte stream id.
constexpr std::size_t kFileHeaderBytes = 9, kTagHeaderBytes = 11;
// The header is 9 bytes in every FLV version there is; more room than this is damage.
constexpr std::uint32_t kMaxFileHeaderBytes = 1024;

// AMF0 value markers.
enum Amf : std::uint8_t {
  kAmfNumber = 0,
  kAmfBoolean = 1,
  kAmfString = 2,
  kAmfObject = 3,
  kAmfNull = 5,
  kAmfUndefined = 6,
  kAmfReference = 7,
  kAmfEcmaArray = 8,
  kAmfObjectEnd = 9,
  kAmfStrictArray = 10,
  kAmfDate = 11,
  kAmfLongString = 12,
};

// The fields of an object that a cue point needs; everything else is skipped.
struct CueFields {
  std::optional<std::u16string> name;
  std::optional<double> time;
};

// The first failure sets failed_, after which every Read and ReadBytes fails too, so a chain of
// reads needs one check at its end.
class AmfReader {
 public:
  AmfReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  // A big-endian number of 1 to 8 bytes.
  std::optional<std::uint64_t> Read(std::size_t bytes) {
    // at_ never passes size_, so size_ - at_ cannot wrap; with size 10 and at 8, Read(4) fails.
    if (failed_ || size_ - at_ < bytes) {
      Fail();
      return std::nullopt;
    }
    std::uint64_t value = 0;
    // The bytes 01 F4 read with 2 give 0x01F4 = 500.
    for (std::size_t i = 0; i < bytes; ++i) value = value << 8 | data_[at_ + i];
    at_ += bytes;
    return value;
  }

  std::optional<std::string> ReadShortString() {
    const auto length = Read(2);
    if (!length) return std::nullopt;
    return ReadBytes(std::size_t(*length));
  }

  // The properties of an object up to its end marker. A string "name" and a number "time"
  // among them go into `cue`; with `list`, the objects of a "cuePoints" array go there.
  bool ReadProperties(int depth, CueFields* cue, std::vector<CueFields>* list) {
    if (depth > kMaxAmfDepth) return Fail();
    while (true) {
      auto key = ReadShortString();
      if (!key) return false;
      // An empty key must be followed by marker 9; any other byte fails the reader, since Fail
      // returns false.
      if (key->empty()) {
        const auto end = Read(1);
        return end && (*end == kAmfObjectEnd || Fail());
      }
      // Only a top-level "cuePoints" with a list is read as the list. Everything else goes to
      // ReadValue, which fills `cue` for "name" or "time" of this object only; nested objects get
      // a null cue.
      const bool ok = list && *key == "cuePoints" ? ReadList(depth + 1, *list) : ReadValue(depth + 1, cue, *key);
      if (!ok) return false;
    }
  }

 private:
  // One value of any kind; a top-level "name" or "time" fills `cue`.
  bool ReadValue(int depth, CueFields* cue = nullptr, const std::string& key = {}) {
    if (depth > kMaxAmfDepth) return Fail();
    const auto marker = Read(1);
    if (!marker) return false;
    switch (*marker) {
      case kAmfNumber: {
        const auto bits = Read(8);
        if (!bits) return false;
        // AMF0 numbers are big-endian IEEE doubles; building the integer big-endian and
        // bit-casting it gives the right double on any host byte order.
        if (cue && key == "time") cue->time = std::bit_cast<double>(*bits);
        return true;
      }
      case kAmfBoolean: return Read(1).has_value();
      case kAmfString: {
        auto text = ReadShortString();
        if (!text) return false;
        // A "name" of another type, such as a number, leaves the name unset.
        if (cue && key == "name") cue->name = Utf8ToWide(*text);
        return true;
      }
      case kAmfLongString: {
        const auto length = Read(4);
        return length && ReadBytes(std::size_t(*length)).has_value();
      }
      case kAmfObject: return ReadProperties(depth, nullptr, nullptr);
      // The 4-byte count of an ECMA array is read and ignored; its properties end like an
      // object's.
      case kAmfEcmaArray: return Read(4) && ReadProperties(depth, nullptr, nullptr);
      case kAmfStrictArray: {
        const auto count = Read(4);
        if (!count) return false;
        for (std::uint64_t i = 0; i < *count; ++i)
          if (!ReadValue(depth + 1)) return false;
        return true;
      }
      // An 8-byte double, then a 2-byte time zone.
      case kAmfDate: return Read(8) && Read(2);
      case kAmfNull:
      case kAmfUndefined: return true;
      case kAmfReference: return Read(2).has_value();
      // A marker not listed in Amf has no known length, so reading cannot go on.
      default: return Fail();
    }
  }

  // An array (strict or ECMA) whose object elements are cue points.
  bool ReadList(int depth, std::vector<CueFields>& list) {
    // The marker is only peeked, so a "cuePoints" that is not an array is read whole by ReadValue
    // and the list stays as it was.
    if (depth > kMaxAmfDepth || at_ >= size_) return Fail();
    const std::uint8_t marker = data_[at_];
    if (marker != kAmfStrictArray && marker != kAmfEcmaArray) return ReadValue(depth);
    ++at_;
    const auto count = Read(4);
    if (!count) return false;
    if (marker == kAmfStrictArray) {
      // A count beyond the data fails at the first missing element.
      for (std::uint64_t i = 0; i < *count; ++i)
        if (!ReadElement(depth + 1, list)) return false;
      return true;
    }
    // Keys are ignored; each value is one element, up to the empty key and end marker.
    while (true) {
      auto key = ReadShortString();
      if (!key) return false;
      if (key->empty()) {
        const auto end = Read(1);
        return end && (*end == kAmfObjectEnd || Fail());
      }
      if (!ReadElement(depth + 1, list)) return false;
    }
  }

  bool ReadElement(int depth, std::vector<CueFields>& list) {
    if (at_ >= size_) return Fail();
    const std::uint8_t marker = data_[at_];
    // Values that are not objects are skipped; an object is read even when the list is full, so
    // the reader stays in step with the data.
    if (marker != kAmfObject && marker != kAmfEcmaArray) return ReadValue(depth);
    ++at_;
    if (marker == kAmfEcmaArray && !Read(4)) return false;
    CueFields element;
    if (!ReadProperties(depth, &element, nullptr)) return false;
    // Elements without a name are kept here too; MakeCue drops them.
    if (list.size() < kMaxFlvCuePoints) list.push_back(std::move(element));
    return true;
  }

  std::optional<std::string> ReadBytes(std::size_t bytes) {
    if (failed_ || size_ - at_ < bytes) {
      Fail();
      return std::nullopt;
    }
    std::string text(reinterpret_cast<const char*>(data_ + at_), bytes);
    at_ += bytes;
    return text;
  }

  bool Fail() {
    failed_ = true;
    return false;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

// A point needs a non-empty name. A "time" that is present but invalid drops the point rather than
// falling back to the tag's time stamp.
std::optional<FlvCuePoint> MakeCue(const CueFields& fields, std::int64_t tag_ms) {
  if (!fields.name || fields.name->empty()) return std::nullopt;
  std::int64_t ms = tag_ms;
  if (fields.time) {
    const double seconds = *fields.time;
    // Times outside a day, or not numbers, are taken as damaged.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 86400.0) return std::nullopt;
    // Seconds become rounded milliseconds: 2.5 gives 2500.
    ms = std::llround(seconds * 1000.0);
  }
  return FlvCuePoint{*fields.name, ms};
}

// One script tag: its name, then its object.
void ReadScriptTag(const std::uint8_t* data, std::size_t size, std::int64_t tag_ms, std::vector<FlvCuePoint>& cues) {
  AmfReader reader(data, size);
  // Script data starts with the event name as an AMF string.
  if (reader.Read(1) != std::optional<std::uint64_t>(kAmfString)) return;
  const auto name = reader.ReadShortString();
  const auto kind = reader.Read(1);
  if (!name || !kind || (*kind != kAmfObject && *kind != kAmfEcmaArray)) return;
  if (*kind == kAmfEcmaArray && !reader.Read(4)) return;
  if (*name == "onCuePoint") {
    CueFields fields;
    // A damaged onCuePoint yields no point, even when its name and time were read before the
    // damage.
    if (!reader.ReadProperties(0, &fields, nullptr)) return;
    if (auto cue = MakeCue(fields, tag_ms)) cues.push_back(std::move(*cue));
  } else if (*name == "onMetaData") {
    std::vector<CueFields> list;
    // What was read before any damage is kept.
    reader.ReadProperties(0, nullptr, &list);
    // Entries need their own time: the 0 passed as tag time is never used, because of the
    // fields.time test.
    for (const CueFields& fields : list)
      if (auto cue = MakeCue(fields, 0); cue && fields.time) cues.push_back(std::move(*cue));
  }
}

}  // namespace

std::vector<FlvCuePoint> ParseFlvCuePoints(const std::uint8_t* data, std::size_t size) {
  std::vector<FlvCuePoint> cues;
  // Fewer than 9 bytes, or no "FLV" signature, gives no points.
  if (size < kFileHeaderBytes || std::memcmp(data, "FLV", 3) != 0) return cues;
  // Bytes 5 to 8: the big-endian header size, 00 00 00 09 in usual files.
  const std::uint32_t header =
      std::uint32_t(data[5]) << 24 | std::uint32_t(data[6]) << 16 | std::uint32_t(data[7]) << 8 | data[8];
  if (header < kFileHeaderBytes || header > kMaxFileHeaderBytes || header > size) return cues;
  // Each tag follows the 4-byte size of the one before it.
  std::size_t at = header + 4;
  // After the last tag, at can pass size, and the at <= size test keeps size - at from wrapping.
  // The count test only stops new tags; one metadata list can still add up to kMaxFlvCuePoints
  // more.
  while (at <= size && size - at >= kTagHeaderBytes && cues.size() < kMaxFlvCuePoints) {
    const std::uint8_t* tag = data + at;
    const std::uint8_t type = tag[0] & 0x1F;
    const std::uint32_t length = std::uint32_t(tag[1]) << 16 | std::uint32_t(tag[2]) << 8 | tag[3];
    // Bytes 4 to 6 are the low 24 bits and byte 7 the high 8: 00 01 F4 00 gives 500, 00 00 00 01
    // gives 16777216.
    const std::int64_t ms =
        std::int64_t(std::uint32_t(tag[7]) << 24 | std::uint32_t(tag[4]) << 16 | std::uint32_t(tag[5]) << 8 | tag[6]);
    // A tag running past the data ends the walk.
    if (length > size - at - kTagHeaderBytes) break;
    if (type == kScriptTag && length <= kMaxFlvScriptTagBytes) ReadScriptTag(tag + kTagHeaderBytes, length, ms, cues);
    // Steps over the body and the 4-byte size of this tag that follows it.
    at += kTagHeaderBytes + std::size_t(length) + 4;
  }
  // Trims what one onMetaData list may have added past the cap.
  if (cues.size() > kMaxFlvCuePoints) cues.resize(kMaxFlvCuePoints);
  // Stable, so points with equal times keep their file order.
  std::stable_sort(cues.begin(), cues.end(),
                   [](const FlvCuePoint& a, const FlvCuePoint& b) { return a.time_ms < b.time_ms; });
  // A point goes only when the one just before it has the same time and name, as when onCuePoint
  // and the cuePoints list both give it.
  cues.erase(std::unique(
                 cues.begin(), cues.end(),
                 [](const FlvCuePoint& a, const FlvCuePoint& b) { return a.time_ms == b.time_ms && a.name == b.name; }),
             cues.end());
  return cues;
}

std::vector<FlvCuePoint> ReadFlvCuePointsFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // An unopenable file gives no points.
  if (!file) return {};
  // Only script tags are read into memory; audio and video are stepped over.
  std::vector<std::uint8_t> front(kFileHeaderBytes);
  if (!file.read(reinterpret_cast<char*>(front.data()), std::streamsize(front.size()))) return {};
  if (std::memcmp(front.data(), "FLV", 3) != 0) return {};
  // The file size bounds every tag, as the buffer size does in ParseFlvCuePoints.
  file.seekg(0, std::ios::end);
  const std::streamoff total = file.tellg();
  if (total <= 0) return {};
  // The parser gets the header and the script tags only, in their order.
  const std::uint32_t header =
      std::uint32_t(front[5]) << 24 | std::uint32_t(front[6]) << 16 | std::uint32_t(front[7]) << 8 | front[8];
  // The same header test as in ParseFlvCuePoints, against the file size.
  if (header < kFileHeaderBytes || header > kMaxFileHeaderBytes || std::streamoff(header) > total) return {};
  // Bytes 0 to 8 come from the file; the rest of the header and the first previous-tag-size field
  // stay zero, which the parser never reads.
  std::vector<std::uint8_t> kept(header + 4, 0);
  std::copy(front.begin(), front.end(), kept.begin());
  std::streamoff at = std::streamoff(header) + 4;
  std::size_t script_tags = 0;
  // Stops after twice kMaxFlvCuePoints script tags, bounding the memory kept.
  while (at + std::streamoff(kTagHeaderBytes) <= total && script_tags < kMaxFlvCuePoints * 2) {
    std::uint8_t tag[kTagHeaderBytes];
    file.seekg(at);
    if (!file.read(reinterpret_cast<char*>(tag), kTagHeaderBytes)) break;
    const std::uint32_t length = std::uint32_t(tag[1]) << 16 | std::uint32_t(tag[2]) << 8 | tag[3];
    // A tag that runs past the end of the file ends the walk.
    if (at + std::streamoff(kTagHeaderBytes) + std::streamoff(length) > total) break;
    if ((tag[0] & 0x1F) == kScriptTag && length <= kMaxFlvScriptTagBytes) {
      const std::size_t start = kept.size();
      kept.insert(kept.end(), tag, tag + kTagHeaderBytes);
      // Makes room for the body and for a zeroed 4-byte previous-tag-size field, so the buffer
      // keeps the layout ParseFlvCuePoints steps through.
      kept.resize(start + kTagHeaderBytes + length + 4);
      if (!file.read(reinterpret_cast<char*>(kept.data() + start + kTagHeaderBytes), length)) break;
      ++script_tags;
    }
    // Audio, video and oversized script tags are passed by seeking only.
    at += std::streamoff(kTagHeaderBytes) + std::streamoff(length) + 4;
  }
  return ParseFlvCuePoints(kept.data(), kept.size());
}

}  // namespace platform
