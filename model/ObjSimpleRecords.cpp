/*
 * Loads the own part of each simple content object's record and keeps its resource links current.
 * Each loader wraps the stream in a LimitedReader, reads its fields in a fixed order and stops at
 * the first field that fails, returning the count consumed so far. Resource ids are resolved
 * against the title while loading, and each resolved resource is marked in use. The DropResource
 * overrides first let the base class drop the object's own resource, then clear the extra
 * references so none still names the dropped one.
 */
#include "model/ObjSimpleRecords.h"

#include <algorithm>

#include "model/TitleData.h"

namespace {

// A count and that many resource ids; ids not found are skipped.
ReadCount ReadResourceList(CTitleData& title, CRecordStream& stream, std::vector<CResRef>& list) {
  const std::uint32_t count = stream.ReadUInt32();
  // The product is formed in 64 bits so a large count cannot wrap, and the check runs before any
  // id is read.
  stream.Require(std::uint64_t(count) * 4, "resource list longer than its data");
  list.clear();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t id = stream.ReadInt32();
    // 0 and -1 mean no resource; such entries are skipped but still counted in the returned size,
    // so a list of 3 ids returns 16 whatever was found.
    if (id == 0 || id == -1) continue;
    if (auto resource = title.FindResourceById(id)) {
      resource->MarkInUse();
      list.emplace_back(resource);
    }
  }
  return 4 + ReadCount(count) * 4;
}

void DropFromList(std::vector<CResRef>& list, const CRes& resource) {
  // Removes every entry naming the resource, so duplicates go as well.
  std::erase_if(list, [&](const CResRef& ref) { return ref.Is(resource); });
}

}  // namespace

CObjImage::CObjImage(CTitleData& title, CBaseObject* parent, CResRef resource, std::u16string name)
    : CCWObject(title, parent, kObjectImage, std::move(resource), std::move(name)), reference(title) {
  SetKeepAspect(true);
}

ReadCount CObjImage::LoadOwnPart(CTitleData&, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  // The data block is read only after the word and the reference have both loaded.
  if (in.Int(word) && in.Nested([&] { return reference.Load(stream); })) {
    in.Nested([&] { return ReadStreamBlob(stream, data_block); });
  }
  return in.Count();
}

CObjDocument::CObjDocument(CTitleData& title, CBaseObject* parent, CResRef resource, std::u16string name)
    : CCWObject(title, parent, kObjectDocument, std::move(resource), std::move(name)), reference(title) {}

ReadCount CObjDocument::LoadOwnPart(CTitleData&, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  in.Nested([&] { return reference.Load(stream); });
  return in.Count();
}

CObjEquation::CObjEquation(CTitleData& title, CBaseObject* parent, CResRef resource, std::u16string name)
    : CCWObject(title, parent, kObjectEquation, std::move(resource), std::move(name)) {
  SetKeepAspect(true);
}

ReadCount CObjEquation::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  std::int32_t id = 0;
  if (in.Int(id)) {
    LookUpResource(title, id, source);
    // Both files of an equation carry the on-disk mark.
    for (CRes* resource : {GetResource(), source.Get()}) {
      // Null slots are skipped, so an equation lacking either file still loads.
      if (resource) resource->SetFlags(resource->GetFlags() | CRes::kOnDisk);
    }
  }
  return in.Count();
}

void CObjEquation::DropResource(const CRes& resource) {
  CCWObject::DropResource(resource);
  // Cleared after the base drop so that source never keeps a dropped resource.
  if (source.Is(resource)) source = {};
}

CObjIPIX::CObjIPIX(CTitleData& title, CBaseObject* parent, CResRef resource, std::u16string name)
    : CCWObject(title, parent, kObjectIpix, std::move(resource), std::move(name)), reference(title) {}

ReadCount CObjIPIX::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  // The resource list is read only when both the reference and the word loaded.
  if (in.Nested([&] { return reference.Load(stream); }) && in.Int(word)) {
    in.Nested([&] { return ReadResourceList(title, stream, resources); });
  }
  return in.Count();
}

void CObjIPIX::DropResource(const CRes& resource) {
  CCWObject::DropResource(resource);
  DropFromList(resources, resource);
}

CObjOther::CObjOther(CTitleData& title, CBaseObject* parent, CResRef resource, std::u16string name)
    : CCWObject(title, parent, kObjectOther, std::move(resource), std::move(name)) {}

std::u16string_view CObjOther::SubKindName(std::int32_t sub_kind) {
  static constexpr std::u16string_view kNames[] = {u"java", u"javascript", u"shockwave", u"flash",           u"other",
                                                   u"asp",  u"jsp",        u"metatags",  u"topfilescript",   u"php",
                                                   u"css",  u"coldfusion", u"aspx",      u"bottomfilescript"};
  // The table is indexed by the sub-kind codes 0 to 13; 99 and any other code give an empty view,
  // while 3 gives flash.
  return sub_kind >= 0 && std::size_t(sub_kind) < std::size(kNames) ? kNames[sub_kind] : std::u16string_view();
}

bool CObjOther::IsVisual() const {
  switch (sub_kind) {
    case kOtherJavaScript:
    case kOtherMetaTags:
    case kOtherTopFileScript:
    case kOtherCss:
    // Script, meta-tag and style sheet kinds count as not visual; every other code, unknown ones
    // included, counts as visual.
    case kOtherBottomFileScript: return false;
    default: return true;
  }
}

bool CObjOther::HasNoTransition() const { return sub_kind == kOtherNoTransition || CCWObject::HasNoTransition(); }

ReadCount CObjOther::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  std::unique_ptr<std::vector<std::u16string>> names, values;
  // The lambda lets any step end the read early while the moves below still run.
  [&] {
    if (!in.String(first_text) || !in.String(second_text) || !in.Int(sub_kind)) return;
    if (!in.Nested([&] { return ReadStreamStringList(stream, &names); })) return;
    if (!in.Nested([&] { return ReadStreamStringList(stream, &values); })) return;
    if (!in.Nested([&] { return ReadResourceList(title, stream, resources); })) return;
    in.Int(reserved);
  }();
  // The parameter lists replace the members only when their read produced a list, so a record cut
  // short keeps the earlier names and values.
  if (names) parameter_names = std::move(*names);
  if (values) parameter_values = std::move(*values);
  return in.Count();
}

void CObjOther::DropResource(const CRes& resource) {
  CCWObject::DropResource(resource);
  DropFromList(resources, resource);
}
