// Feeds arbitrary bytes as one record (an action, a content object of a kind built here, or an
// object group) on a page of a small title of any version, then runs what works on the
// records: link upkeep, plain text, conditions, go-to targets, menu layouts and reference texts.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Action.h"
#include "model/ObjMenu.h"
#include "model/ObjRefList.h"
#include "model/ObjText.h"
#include "model/TitleActionTarget.h"
#include "tests/support/RecordFuzzTitle.h"

namespace {

// The record kinds: an action, then content kinds, then an object group.
constexpr std::uint32_t kKinds[] = {0xFFFFFFFF, 0, 1, 5, 8, 9, 10, 14, 0xFFFFFFFE, 13, 7};

// Lays a menu's entries out with fixed metrics, level by level.
class FixedMeasurer : public MenuTextMeasurer {
 public:
  MenuTextSize Measure(const LogFont&, std::u16string_view text, std::uint32_t) override {
    return {std::int32_t(7 * text.size()), 14};
  }
};

void MeasureLevels(const CObjMenu& menu, const std::vector<std::unique_ptr<CMenuItem>>& items, bool bar) {
  static FixedMeasurer measurer;
  std::vector<ObjectRect> rects;
  ObjectPoint size;
  const MenuStyle& style = bar ? menu.bar_style : menu.popup_style;
  CObjMenu::MeasureItems(style, style.font, items, rects, size, measurer);
  for (const auto& item : items) MeasureLevels(menu, item->sub_items, false);
}

}  // namespace

// Input: a version byte (its top bit asks for UTF-16 texts), a record kind byte, then the
// record's body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t version = 1 + (data[0] & 0x7F) % 10;
  const char* signature = (data[0] & 0x80) ? "QZU" : "QZT";
  const std::uint32_t kind = kKinds[data[1] % std::size(kKinds)];
  const auto write = [&](titlewriter::TitleWriter& writer) {
    titlewriter::Record body = writer.NewRecord();
    body.Raw(titlewriter::Bytes(data + 2, data + size));
    if (kind == 0xFFFFFFFF) {
      writer.Object("ACTN", body);
    } else if (kind == 0xFFFFFFFE) {
      writer.Object("OGRP", body);
    } else {
      writer.Content(kind, body);
    }
  };
  testsupport::LoadAroundRecord(
      version, write,
      [](CTitleData& title, CBaseObject& object) {
        if (auto* text = dynamic_cast<CObjText*>(&object)) {
          text->GetPlainText();
          text->ValidateTextLinks(title);
          std::int32_t next = 1000;
          text->RenumberIds(next);
        }
        if (auto* menu = dynamic_cast<CObjMenu*>(&object)) MeasureLevels(*menu, menu->items, true);
        if (auto* list = dynamic_cast<CObjReferenceList*>(&object)) {
          std::u16string text;
          std::int32_t stamp = 0;
          CObjReferenceList::BuildReferenceText(title, *list, text, nullptr, nullptr, &stamp);
        }
        if (auto* action = dynamic_cast<CAction*>(&object)) {
          CActionItem copy = action->main_item;
          copy.conditions.Evaluate(title);
          ResolveActionTarget(title, copy, title.PageList().empty() ? nullptr : title.PageList().front());
        }
      },
      signature);
  return 0;
}
