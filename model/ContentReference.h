#pragma once
// TODO(merge): stands in for the resources' CReference (id, kind and four texts) until both
// are merged; content objects then hold that class instead. Same record, same fields.

#include <array>
#include <cstdint>
#include <string>

#include "model/RecordStream.h"

class ContentReference {
 public:
  // The embedded record: a length counting itself, id, kind, then up to four texts.
  ReadCount Load(CRecordStream& stream);

  std::int32_t id = 0;
  std::int32_t kind = 0;
  std::array<std::u16string, 4> texts;
};
