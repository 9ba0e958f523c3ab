#pragma once
// The small title the record fuzz targets load: arbitrary bytes become one record on its first
// page, and every loaded object is then handed to the target's checks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/TitleData.h"
#include "platform/win/UiServices.h"
#include "tests/support/QuietServices.h"
#include "tests/support/TitleWriter.h"

namespace testsupport {

// A title of `version`: the title node (id 1), page 2 holding what `write` adds (ids from 4
// are free), then page 3; resource 5 and variable 6 "v" are listed. It is loaded with quiet
// services, and `visit` sees every object of the tree. `signature` "QZU" gives UTF-16 texts.
inline void LoadAroundRecord(std::int32_t version, const std::function<void(titlewriter::TitleWriter&)>& write,
                             const std::function<void(CTitleData&, CBaseObject&)>& visit,
                             const std::string& signature = "QZT") {
  static QuietUi ui;
  static PermissiveLoadServices services;
  platform::SetUi(&ui);
  titlewriter::TitleWriter writer(signature, version);
  writer.Resources({{.id = 5, .offset = 1}});
  writer.Variables({{.id = 6, .name = u"v", .initial = u"1"}});
  writer.Plate("TITL", {.base = {.id = 1}});
  writer.Plate("PAGE", {.base = {.id = 2, .parent = 1}});
  write(writer);
  writer.Plate("PAGE", {.base = {.id = 3, .parent = 1}});
  const std::vector<std::uint8_t> bytes = writer.Build();

  CTitleData title;
  title.SetLoadServices(&services);
  title.ReadTitleData(u"", &bytes);
  CPlate* root = title.GetRoot();
  if (!root) return;
  for (const auto& child : root->Children()) {
    if (auto* page = dynamic_cast<CPlate*>(child.get())) title.PageList().push_back(page);
  }
  std::vector<CBaseObject*> pending{root};
  while (!pending.empty()) {
    CBaseObject* object = pending.back();
    pending.pop_back();
    for (const auto& child : object->Children()) pending.push_back(child.get());
    visit(title, *object);
  }
}

}  // namespace testsupport
