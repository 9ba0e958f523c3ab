// Feeds arbitrary bytes as one structure record (a tree node, an assignable unit, a test, a
// test section, a results page or row, a question of either kind) in an 8-bit or a UTF-16
// title of any version, with a page and a text object below it, then numbers the pages and
// walks what the loaded tree offers: first pages, page objects, inherited properties.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/CWObject.h"
#include "model/Plate.h"
#include "tests/support/RecordFuzzTitle.h"

namespace {

constexpr const char* kTags[] = {"TITL", "CHAP", "SECT", "PAGE", "FRAM", "ASSU",
                                 "TEST", "TSEC", "TRST", "QUST", "OQST", "TRQG"};

}  // namespace

// Input: a flags byte (bit 0 UTF-16 texts), a version byte, a tag byte, then the record's body.
// The record is meant to have id 4 under page 2; a page 7 and a text object 8 follow below it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool unicode = data[0] & 1;
  const std::int32_t version = 1 + data[1] % 10;
  const char* tag = kTags[data[2] % std::size(kTags)];
  const auto write = [&](titlewriter::TitleWriter& writer) {
    titlewriter::Record body = writer.NewRecord();
    body.Raw(titlewriter::Bytes(data + 3, data + size));
    writer.Object(tag, body);
    writer.Plate("PAGE", {.base = {.id = 7, .parent = 4}});
    writer.Content(0, writer.ContentBody({.id = 8, .parent = 7}));
  };
  const auto visit = [](CTitleData&, CBaseObject& object) {
    auto* plate = dynamic_cast<CPlate*>(&object);
    if (!plate) return;
    if (CPlate* first = plate->GetFirstPage()) {
      std::vector<CBaseObject*> list;
      CollectPageObjects(*first, list, kCollectMembers | kCollectQuestionObjects);
      RemoveExcludedInherited(*first, list);
    }
    std::int32_t width = 0, height = 0, color = 0;
    plate->GetPageSize(width, height);
    LogFont font;
    plate->GetFont(font, color);
    plate->GetTransitionType();
    FindEnclosingTestPart(plate);
    FindRandomizingTestNode(plate);
  };
  testsupport::LoadAroundRecord(
      version, write,
      [&](CTitleData& title, CBaseObject& object) {
        if (object.GetTag() == tags::TITL) {
          title.PageList().clear();
          title.NumberPages();
          if (!title.PageList().empty()) title.UpdatePageVariables(*title.PageList().back());
        }
        visit(title, object);
      },
      unicode ? "QZU" : "QZT");
  return 0;
}
