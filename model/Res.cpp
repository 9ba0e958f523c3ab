/*
 * Implements the resource record: loading it from the RSRC chunk, resolving its stored path
 * against the title folder, copying, and clearing references to it. Load reads the fields in a
 * fixed order and stops once the consumed count reaches the caller's limit, leaving later fields
 * at their defaults. ResolvePath runs as soon as the stored path has been read.
 */
#include "model/Res.h"

#include <vector>

#include "model/BaseObject.h"
#include "model/StringResource.h"
#include "model/TitleData.h"

namespace {
constexpr std::uint32_t kUnknownNameString = 32164;
}

// A new resource takes the next title id; while loading, the id comes from the record, so none is
// taken.
CRes::CRes(CTitleData& title) : name_(LoadStringResource(kUnknownNameString)) {
  if (!title.IsLoading()) id_ = title.TakeNextId();
}

ReadCount CRes::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  ReadCount count = ReadStreamInt(stream, id_);
  // The first two cut-offs compare the limit with fixed sizes, 4 and 8, because the int fields
  // always take 4 bytes; later fields use the running count.
  if (limit <= 4) return count;
  count += ReadStreamInt(stream, media_kind_);
  if (limit <= 8) return count;
  count += ReadStreamString(stream, name_);
  if (count >= limit) return count;
  count += ReadStreamString(stream, stored_path_);
  // Runs before the offset and size are read, so a record with an empty path throws at this point.
  ResolvePath(title);
  std::int32_t* fields[] = {&offset_, &stored_size_, &flags_, &unpacked_size_};
  for (std::int32_t* field : fields) {
    if (count >= limit) break;
    count += ReadStreamInt(stream, *field);
  }
  return count;
}

void CRes::ResolvePath(const CTitleData& title) {
  if (stored_path_.empty()) throw TitleReadError(TitleReadError::Kind::Corrupt, "resource without a path");
  const std::u16string& folder = title.GetTitleFolder();
  const bool folder_ends_in_separator = !folder.empty() && folder.back() == u'\\';
  if (stored_path_.size() > 1 && stored_path_[1] == u':') {
    full_path_ = stored_path_;
    // Kept: the stored form of a drive path drops as many characters as the title folder has.
    const std::size_t skip = folder.size() + (folder_ends_in_separator ? 0 : 1);
    stored_path_ = skip < stored_path_.size() ? stored_path_.substr(skip) : std::u16string();
    return;
  }
  full_path_ = folder;
  if (!folder.empty() && !folder_ends_in_separator) full_path_ += u'\\';
  full_path_ += stored_path_;
}

void CRes::CopyFrom(const CRes& other) {
  id_ = other.id_;
  media_kind_ = other.media_kind_;
  name_ = other.name_;
  full_path_ = other.full_path_;
  stored_path_ = other.stored_path_;
  offset_ = other.offset_;
  stored_size_ = other.stored_size_;
  flags_ = other.flags_;
  unpacked_size_ = other.unpacked_size_;
}

std::int32_t CRes::GetControlBarHeight() const {
  switch (id_) {
    // Ids -401 and all others fall to the default of 20.
    case -402: return 31;
    case -403: return 40;
    case -404: return 56;
    default: return 20;
  }
}

std::int32_t CResRef::StoredValue() const {
  // Inherit yields -1 before any lookup; a deleted or absent resource yields 0.
  if (inherit_) return -1;
  const CRes* resource = Get();
  return resource ? resource->GetId() : 0;
}

void RemoveResourceReferences(CBaseObject& object, const CRes& resource) {
  // Walks the subtree with an explicit stack instead of recursion, so a deep tree does not deepen
  // the call stack; each parent is handled before its children.
  std::vector<CBaseObject*> pending{&object};
  while (!pending.empty()) {
    CBaseObject* current = pending.back();
    pending.pop_back();
    current->DropResource(resource);
    for (const auto& child : current->Children()) pending.push_back(child.get());
  }
}
