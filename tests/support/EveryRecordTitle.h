#pragma once
// A title that holds one record of every object class the reader knows, nested as a title
// would nest them. Used to check that such a title loads completely and that the dump tool
// shows every object.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TitleWriter.h"

namespace testsupport {

struct EveryRecordEntry {
  std::int32_t id;
  std::string tag;   // the record's tag
  std::string kind;  // a content object's kind number or element tag; empty for others
};

// The objects written, in the order written.
const std::vector<EveryRecordEntry>& EveryRecordEntries();

// The title file; `signature` "QZT" (8-bit texts) or "QZU" (UTF-16 texts).
titlewriter::Bytes EveryRecordTitle(const std::string& signature = "QZT");

}  // namespace testsupport
