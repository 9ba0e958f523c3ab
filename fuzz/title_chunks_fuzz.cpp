// Feeds arbitrary bytes as the body of one resource list, variable list or global record in
// an 8-bit or a UTF-16 title of any version, ahead of a small tree, then runs the title
// services that work on what those chunks hold: built-in variables, value resets, computed
// values, the variable reports and resource paths.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/RecordStream.h"
#include "model/TitleData.h"
#include "model/TitleLoadServices.h"
#include "platform/win/UiServices.h"
#include "tests/support/QuietServices.h"
#include "tests/support/TitleWriter.h"

namespace {

constexpr const char* kChunks[] = {"RSRC", "VARD", "GLBL"};

// The title's own variable services; every resource file exists and no player is probed.
class FuzzLoadServices : public ITitleLoadServices {
 public:
  void CreateBuiltinVariables(CTitleData& title, bool during_load) override {
    StandInTitleLoadServices().CreateBuiltinVariables(title, during_load);
  }
  void ResolveIdLists(CTitleData& title) override { StandInTitleLoadServices().ResolveIdLists(title); }
  void CheckMediaSupport(CTitleData&) override {}
  void CheckFlashSupport(CTitleData&) override {}
  bool ResourceFileExists(const CRes&) override { return true; }
};

}  // namespace

// Input: a flags byte (bit 0 UTF-16 texts), a version byte, a chunk byte, then the chunk's body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  static testsupport::QuietUi ui;
  static FuzzLoadServices services;
  platform::SetUi(&ui);
  titlewriter::TitleWriter writer(data[0] & 1 ? "QZU" : "QZT", 1 + data[1] % 10);
  titlewriter::Record body = writer.NewRecord();
  body.Raw(titlewriter::Bytes(data + 3, data + size));
  writer.Chunk(kChunks[data[2] % std::size(kChunks)], body);
  writer.Plate("TITL", titlewriter::TitleNode(1));
  writer.Plate("PAGE", titlewriter::Node(2, 1));
  writer.Content(0, writer.ContentBody(titlewriter::Base(3, 2)));
  const std::vector<std::uint8_t> bytes = writer.Build();

  CTitleData title;
  title.SetLoadServices(&services);
  title.ReadTitleData(u"", &bytes);
  for (const auto& resource : title.Resources()) {
    // Resolving is part of reading: a resource without a path is a corrupt title.
    try {
      resource->ResolvePath(title);
    } catch (const TitleReadError&) {
    }
  }
  title.ResetVariableValues();
  for (const auto& variable : title.Variables()) {
    if (variable->IsComputedTimeVariable()) variable->UpdateComputedValue(title);
  }
  std::u16string text, xml;
  title.DumpVariablesText(text);
  title.DumpVariablesXml(xml, false);
  if (title.GetRoot()) {
    title.PageList().clear();
    title.NumberPages();
    if (!title.PageList().empty()) title.UpdatePageVariables(*title.PageList().front());
  }
  return 0;
}
