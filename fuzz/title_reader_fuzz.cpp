// Feeds arbitrary bytes to the title reader as an in-memory title.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/TitleData.h"
#include "platform/win/UiServices.h"
#include "tests/support/QuietServices.h"

// Reads the bytes as a title with a quiet UI and permissive load services. When the title has a
// root plate with a first page, it collects that page's members and question objects, then drops
// the excluded inherited ones from that list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static testsupport::QuietUi ui(u"fuzz");
  static testsupport::PermissiveLoadServices services;
  platform::SetUi(&ui);
  // The reader takes a vector, so the fuzzer's bytes are copied into one.
  const std::vector<std::uint8_t> bytes(data, data + size);
  CTitleData title;
  title.SetLoadServices(&services);
  title.ReadTitleData(u"", &bytes);
  if (CPlate* root = title.GetRoot()) {
    std::vector<CBaseObject*> list;
    if (CPlate* page = root->GetFirstPage()) {
      CollectPageObjects(*page, list, kCollectMembers | kCollectQuestionObjects);
      RemoveExcludedInherited(*page, list);
    }
  }
  return 0;
}
