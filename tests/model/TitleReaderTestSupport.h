#pragma once
// Shared helpers of the title reader tests.

#include <cstdint>
#include <vector>

#include "model/TitleData.h"
#include "tests/support/UiRecorder.h"
#include "tests/support/TitleWriter.h"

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

inline PlateFields Node(std::int32_t id, std::int32_t parent, std::u16string name = {}) {
  PlateFields plate;
  plate.base.id = id;
  plate.base.parent = parent;
  plate.base.name = std::move(name);
  return plate;
}

inline PlateFields TitleNode(std::int32_t id, std::u16string name = u"Title") {
  PlateFields plate = Node(id, 0, std::move(name));
  plate.background = 0xFFFFFF;
  plate.text_color = 0;
  plate.width = 785;
  plate.height = 600;
  plate.font = FontFields{};
  plate.picture = 0;
  plate.sound = 0;
  plate.link = 0xFF0000;
  plate.transition = TransitionFields{};
  return plate;
}

inline BaseFields Base(std::int32_t id, std::int32_t parent, std::u16string name = {}) {
  return BaseFields{.id = id, .parent = parent, .name = std::move(name)};
}

// The names of an object's children, in order.
inline std::vector<std::u16string> ChildNames(const CBaseObject& object) {
  std::vector<std::u16string> names;
  for (const auto& child : object.Children()) names.push_back(child->GetName());
  return names;
}

}  // namespace readertest
