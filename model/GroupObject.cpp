/*
 * Loads the base object within the byte length read first, then the transition within whatever the
 * limit leaves.
 */
#include "model/GroupObject.h"

ReadCount CGroupObject::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  // A limit of 4 or less covers only the length word that was just read.
  if (limit <= 4) return 4;
  ReadCount count = 4 + CBaseObject::Load(title, stream, std::uint32_t(part));
  if (count < limit) count += transition_.Load(title, stream, limit - count);
  return count;
}
