// Feeds arbitrary bytes as one content record of the kinds that carry media, media events,
// Flash and clip parameters, tables of contents, test timers and progress bars, in an 8-bit
// or a UTF-16 title of any version, then runs what works on them: the action items of their
// events, the parameters' texts, and the resource drop.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/ObjMedia.h"
#include "tests/support/RecordFuzzTitle.h"

namespace {

constexpr std::uint32_t kKinds[] = {2, 3, 4, 6, 12, 15};

}  // namespace

// Input: a flags byte (bit 0 UTF-16 texts), a version byte, a kind byte, then the body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool unicode = data[0] & 1;
  const std::int32_t version = 1 + data[1] % 10;
  const std::uint32_t kind = kKinds[data[2] % std::size(kKinds)];
  const auto write = [&](titlewriter::TitleWriter& writer) {
    titlewriter::Record body = writer.NewRecord();
    body.Raw(titlewriter::Bytes(data + 3, data + size));
    writer.Content(kind, body);
  };
  const auto visit = [](CTitleData& title, CBaseObject& object) {
    auto* content = dynamic_cast<CCWObject*>(&object);
    if (!content) return;
    std::vector<CActionItem*> items;
    std::vector<CBaseObject*> owners;
    content->CollectActionItems(items, owners);
    for (CActionItem* item : items) item->conditions.Evaluate(title);
    if (auto* anim = dynamic_cast<CObjAnimImage*>(&object)) {
      for (const auto& param : anim->flash_params) {
        param->GetStoredText();
        param->GetDisplayValue();
        param->SetValueText(param->GetValueText(), title);
      }
    }
    if (auto* media = dynamic_cast<CMediaObject*>(&object)) media->UsesRealPlayer();
    std::int32_t next = 1000;
    content->RenumberIds(next);
    for (const auto& resource : title.Resources()) content->DropResource(*resource);
  };
  testsupport::LoadAroundRecord(version, write, visit, unicode ? "QZU" : "QZT");
  return 0;
}
