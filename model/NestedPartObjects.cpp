#include "model/NestedPartObjects.h"

#include "model/TitleData.h"

ReadCount CNestedPlate::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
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
