#pragma once
// A file that the title uses (image, sound, video, Flash movie, panorama, text), listed in the
// RSRC chunk and named by id from nodes and objects.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/RecordStream.h"

class CTitleData;
class CBaseObject;

enum MediaKind : std::int32_t {
  kMediaText = 0,
  kMediaAnimation = 1,
  kMediaImage = 2,
  kMediaVideo = 3,
  kMediaAudio = 4,
  kMediaDropped = 5,  // removed after loading
  kMediaIpix = 6,
};

class CRes {
 public:
  static constexpr std::int32_t kCompressed = 0x1;
  static constexpr std::int32_t kOnDisk = 0x2;
  static constexpr std::int32_t kInUse = 0x4;

  explicit CRes(CTitleData& title);
  virtual ~CRes() = default;
  void CopyFrom(const CRes& other);

  // The record of the RSRC chunk, within `limit`; reports the bytes consumed.
  virtual ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit);
  // Sets the full path from the stored path and the title folder. An empty stored path is
  // corrupt data.
  void ResolvePath(const CTitleData& title);

  std::int32_t GetId() const { return id_; }
  void SetId(std::int32_t id) { id_ = id; }
  std::int32_t GetMediaKind() const { return media_kind_; }
  void SetMediaKind(std::int32_t kind) { media_kind_ = kind; }
  const std::u16string& GetName() const { return name_; }
  const std::u16string& GetFullPath() const { return full_path_; }
  // A packaged resource written to a file of its own is used from there.
  void SetFullPath(std::u16string path) { full_path_ = std::move(path); }
  const std::u16string& GetStoredPath() const { return stored_path_; }
  void SetStoredPath(std::u16string path) { stored_path_ = std::move(path); }
  std::int32_t GetOffset() const { return offset_; }
  std::int32_t GetStoredSize() const { return stored_size_; }
  std::int32_t GetFlags() const { return flags_; }
  void SetFlags(std::int32_t flags) { flags_ = flags; }
  void MarkInUse() { flags_ |= kInUse; }
  std::int32_t GetUnpackedSize() const { return unpacked_size_; }
  void SetPackaged(std::int32_t offset, std::int32_t stored_size, std::int32_t unpacked_size) {
    offset_ = offset;
    stored_size_ = stored_size;
    unpacked_size_ = unpacked_size;
  }
  void SetUnpackedSize(std::int32_t size) { unpacked_size_ = size; }
  void SetName(std::u16string name) { name_ = std::move(name); }
  // Height of the built-in media control bar a resource id stands for (-401 to -404).
  std::int32_t GetControlBarHeight() const;

 private:
  std::int32_t id_ = 0;
  std::int32_t media_kind_ = kMediaText;
  std::u16string name_;
  std::u16string full_path_;
  std::u16string stored_path_;
  std::int32_t offset_ = 0;
  std::int32_t stored_size_ = 0;
  std::int32_t flags_ = 0;
  std::int32_t unpacked_size_ = 0;
};

// A field naming a resource: none (stored 0), inherit (stored -1) or a resource. A resource
// that has been deleted reads as none.
class CResRef {
 public:
  CResRef() = default;
  explicit CResRef(const std::shared_ptr<CRes>& resource) : resource_(resource) {}
  static CResRef Inherit() {
    CResRef ref;
    ref.inherit_ = true;
    return ref;
  }

  bool IsInherit() const { return inherit_; }
  CRes* Get() const { return inherit_ ? nullptr : resource_.lock().get(); }
  bool Is(const CRes& resource) const { return Get() == &resource; }
  // The value as a record would store it.
  std::int32_t StoredValue() const;

 private:
  bool inherit_ = false;
  std::weak_ptr<CRes> resource_;
};

// Clears every reference to the resource in the object's subtree.
void RemoveResourceReferences(CBaseObject& object, const CRes& resource);

// The media kind of a file by its extension (ignoring case), -1 when unknown. RealMedia
// extensions set `real_media`. A GIF is an animation when it holds more than one picture.
std::int32_t GetMediaKindFromExtension(std::u16string_view path, bool* real_media = nullptr);

// Counts the pictures of a GIF file: the count, or a negative value when it cannot tell.
// The player installs the image library's counter; until then every GIF is a still picture.
using GifFrameCounter = std::int32_t (*)(const std::u16string& path);
void SetGifFrameCounter(GifFrameCounter counter);

// The bytes of a packaged resource read from the executable (decompressed when stored
// compressed; the unpacked size is updated). Only the bytes actually there are returned;
// a failed decompression gives an empty block.
std::vector<std::uint8_t> ReadPackagedResource(CRes& resource);
