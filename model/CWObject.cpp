#include "model/CWObject.h"

CCWObject::CCWObject(CTitleData& title, CBaseObject* parent, std::int32_t kind, std::u16string name)
    : CBaseObject(title, parent, tags::CWOB, std::move(name)), kind_(kind) {}

ReadCount CCWObject::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  return 4 + LoadContentPart(title, stream, std::uint32_t(part));
}

ReadCount CCWObject::LoadContentPart(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  // The count starts at 4 for the word that carried the part.
  std::int32_t base_part = 0;
  ReadCount count = 4 + ReadStreamInt(stream, base_part);
  if (limit <= 8) return count - 4;
  count += CBaseObject::Load(title, stream, std::uint32_t(base_part));
  return count - 4;
}
