/*
 * Creates and loads embedded reference records; Load keeps reading texts while the count stays
 * below the record's stored length, leaving the rest empty.
 */
#include "model/ResReference.h"

#include "model/TitleData.h"

CReference::CReference(CTitleData& title) {
  if (!title.IsLoading()) id_ = title.TakeNextId();
}

ReadCount CReference::Load(CRecordStream& stream) {
  const std::uint32_t length = stream.ReadUInt32();
  ReadCount count = 4;
  count += ReadStreamInt(stream, id_);
  if (length > 8) count += ReadStreamInt(stream, kind_);
  for (std::u16string& text : texts_) {
    if (count >= length) break;
    count += ReadStreamString(stream, text);
  }
  return count;
}
