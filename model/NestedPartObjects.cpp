/*
 * Reads records whose full classes come from a registered maker. CreateNestedPartObject asks the
 * maker first and falls back to this file's two classes, which read only the nested part.
 */
#include "model/NestedPartObjects.h"

#include "model/TitleData.h"

ReadCount CNestedPlate::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  // With no room past the length word, only that word is counted; otherwise the nested part is
  // read with its own stored length as the limit, not the record's.
  if (limit <= 4) return 4;
  return 4 + CPlate::Load(title, stream, std::uint32_t(part));
}

ReadCount CNestedGroup::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  if (GetTag() == tags::OQST && title.GetFileVersion() < 8)
    return 4 + CBaseObject::Load(title, stream, std::uint32_t(part));
  return 4 + CGroupObject::Load(title, stream, std::uint32_t(part));
}

namespace {

NestedPartMaker g_maker = nullptr;

}  // namespace

NestedPartMaker SetNestedPartMaker(NestedPartMaker maker) {
  NestedPartMaker previous = g_maker;
  g_maker = maker;
  return previous;
}

std::unique_ptr<CBaseObject> CreateNestedPartObject(CTitleData& title, ObjectTag tag) {
  if (g_maker) {
    // A maker that returns null for a tag lets the built-in classes handle it.
    if (std::unique_ptr<CBaseObject> made = g_maker(title, tag)) return made;
  }
  switch (tag) {
    case tags::TEST:
    case tags::TSEC:
    case tags::TRST:
    case tags::QUST: return std::make_unique<CNestedPlate>(title, nullptr, tag);
    case tags::OQST:
    case tags::TRQG: return std::make_unique<CNestedGroup>(title, nullptr, tag);
    default: return nullptr;
  }
}
