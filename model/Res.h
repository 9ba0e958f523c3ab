#pragma once
// A file that the title uses (image, sound, video, Flash movie, panorama, text), listed in the
// RSRC chunk and named by id from nodes and objects.

#include <cstdint>
#include <memory>
#include <string>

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
  const std::u16string& GetStoredPath() const { return stored_path_; }
  void SetStoredPath(std::u16string path) { stored_path_ = std::move(path); }
  std::int32_t GetOffset() const { return offset_; }
  std::int32_t GetStoredSize() const { return stored_size_; }
  std::int32_t GetFlags() const { return flags_; }
  void SetFlags(std::int32_t flags) { flags_ = flags; }
  void MarkInUse() { flags_ |= kInUse; }
  std::int32_t GetUnpackedSize() const { return unpacked_size_; }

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
