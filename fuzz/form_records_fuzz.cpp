// Feeds arbitrary bytes as one form record (an element of each kind, a radio group or a form)
// on a page of a small title of any version, then runs what works on the records: validation,
// the invalid-element lookup and the action items.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "tests/support/RecordFuzzTitle.h"

namespace {

constexpr const char* kKinds[] = {"ENTY", "COMB", "LIST", "RADO", "CHKB", "FORM", "RGRP"};

}  // namespace

// Input: a version byte (its top bit asks for UTF-16 texts), a record kind byte, then the
// record's body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t version = 1 + (data[0] & 0x7F) % 10;
  const char* signature = (data[0] & 0x80) ? "QZU" : "QZT";
  const char* kind = kKinds[data[1] % std::size(kKinds)];
  const auto write = [&](titlewriter::TitleWriter& writer) {
    writer.Object("FORM", writer.FormBody({.base = {.id = 4, .parent = 2}}));
    titlewriter::Record body = writer.NewRecord();
    body.Raw(titlewriter::Bytes(data + 2, data + size));
    if (std::string_view(kind) == "FORM" || std::string_view(kind) == "RGRP") {
      writer.Object(kind, body);
    } else {
      writer.FormElement(kind, body);
    }
  };
  testsupport::LoadAroundRecord(
      version, write,
      [](CTitleData& title, CBaseObject& object) {
        if (auto* form = dynamic_cast<CObjForm*>(&object)) form->FindInvalidElement();
        if (auto* element = dynamic_cast<CObjFormBase*>(&object)) {
          std::vector<CActionItem*> items;
          std::vector<CBaseObject*> owners;
          element->CollectActionItems(items, owners);
          element->validation.Evaluate(title);
        }
      },
      signature);
  return 0;
}
