// Feeds arbitrary bytes to the title reader as an in-memory title.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/TitleData.h"
#include "platform/win/UiServices.h"

namespace {

class QuietUi : public platform::UiServices {
 public:
  int MessageBox(const platform::MessageBoxRequest&) override { return platform::IDOK; }
  void Beep(std::uint32_t) override {}
  // Types one fixed password and cancels when it is refused, so that seeds protected with it
  // reach their enciphered chunks and no prompt ever waits.
  bool PromptText(const platform::TextPromptRequest& request, std::u16string& text) override {
    text = u"fuzz";
    return request.accept && request.accept(text);
  }
};

// Pretends every external resource exists, so the reader keeps what it read.
class PermissiveServices : public ITitleLoadServices {
 public:
  void CreateBuiltinVariables(CTitleData&, bool) override {}
  void ResolveIdLists(CTitleData&) override {}
  void CheckMediaSupport(CTitleData&) override {}
  void CheckFlashSupport(CTitleData&) override {}
  bool ResourceFileExists(const CRes&) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietUi ui;
  static PermissiveServices services;
  platform::SetUi(&ui);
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
