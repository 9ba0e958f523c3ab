// Feeds arbitrary bytes to the readers of the offline files: as a launch file applied to an
// offline title, as an enciphered offline file told whole or damaged, and as the text of an
// offline results file whose body becomes form fields.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "assessment/DisconnectInfo.h"
#include "assessment/FormFields.h"
#include "assessment/OfflineFile.h"
#include "assessment/OfflineHelper.h"
#include "assessment/OfflineLms.h"
#include "model/TitleData.h"
#include "tests/support/TitleWriter.h"

namespace {

using namespace titlewriter;

CTitleData& OfflineTitle() {
  static std::unique_ptr<CTitleData> title = [] {
    TitleWriter w("QZU", 10);
    w.Glbl({.next_id = 500, .lms_mode = 2});
    w.Plate("TITL", TitleNode(1, u"Offline"));
    w.Unit({.plate = Node(100, 1, u"Unit")});
    w.Plate("PAGE", Node(101, 100, u"Page"));
    const Bytes bytes = w.Build();
    auto loaded = std::make_unique<CTitleData>();
    loaded->ReadTitleData(u"", &bytes);
    return loaded;
  }();
  return *title;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ApplyDisconnectInfo(OfflineTitle(), DecodeLaunchFile(bytes));
  OfflineLms() = {};

  std::string deciphered;
  DecipherOfflineFile(std::span(data, size), deciphered);

  std::u16string address, body, form;
  int type = 0;
  if (ParseOfflineResults(TextModeText(bytes), address, type, body)) XmlToFormFields(body, form);
  XmlToFormFields(DecodeLaunchFile(bytes), form);
  return 0;
}
