/*
 * Reads a media event whose leading length decides how many of the later fields are present; each
 * is read only while the count stays below it.
 */
#include "model/MediaEvent.h"

ReadCount CMediaEvent::Load(CTitleData& title, CRecordStream& stream) {
  const std::uint32_t length = stream.ReadUInt32();
  ReadCount count = 4 + ReadStreamString(stream, name);
  if (count < length) count += item.Load(title, stream);
  if (count < length) count += ReadStreamString(stream, time_text);
  if (count < length) {
    std::int32_t word = 0;
    count += ReadStreamInt(stream, word);
    // The signed word's bits become the unsigned time.
    time = std::uint32_t(word);
  }
  return count;
}
