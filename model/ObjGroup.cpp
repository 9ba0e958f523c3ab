#include "model/ObjGroup.h"

CObjGroup::CObjGroup(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CGroupObject(title, parent, tags::OGRP, std::move(name)) {}

ReadCount CObjGroup::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  // The leading word is not used: the group part takes the record's own limit, so a wrong
  // stored length does not matter.
  std::int32_t unused = 0;
  ReadCount count = ReadStreamInt(stream, unused);
  if (count >= limit) return count;
  count += CGroupObject::Load(title, stream, limit - count);
  if (count < limit) {
    std::int32_t word = 0;
    count += ReadStreamInt(stream, word);
    group_flags = std::uint32_t(word);
  }
  return count;
}
