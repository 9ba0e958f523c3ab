#pragma once
// Shared helpers of the title reader tests.

#include <cstdint>
#include <vector>

#include "model/TitleData.h"
#include "tests/support/TitleWriter.h"
#include "tests/support/UiRecorder.h"

namespace readertest {

using namespace titlewriter;

struct LoadResult {
  bool ok = false;
  std::vector<std::uint32_t> messages;
};

inline LoadResult Load(CTitleData& title, const Bytes& bytes) {
  testsupport::ScopedUiRecorder ui;
  LoadResult result;
  result.ok = title.ReadTitleData(u"", &bytes);
  result.messages = ui.MessageIds();
  return result;
}

// The names of an object's children, in order.
inline std::vector<std::u16string> ChildNames(const CBaseObject& object) {
  std::vector<std::u16string> names;
  for (const auto& child : object.Children()) names.push_back(child->GetName());
  return names;
}

}  // namespace readertest
