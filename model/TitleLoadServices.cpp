#include "model/TitleLoadServices.h"

#include <filesystem>

#include "model/Res.h"
#include "model/ResPath.h"
#include "model/TitleData.h"

namespace {

class StandInLoadServices : public ITitleLoadServices {
 public:
  void CreateBuiltinVariables(CTitleData& title, bool during_load) override {
    title.CreateBuiltinVariables(during_load);
  }
  void ResolveIdLists(CTitleData&) override {}
  void CheckMediaSupport(CTitleData&) override {}
  void CheckFlashSupport(CTitleData&) override {}
  bool ResourceFileExists(const CRes& resource) override {
    const std::string path = LocalResourcePath(resource.GetFullPath());
    std::error_code error;
    // The error_code overload makes an unreadable path return false rather than throw. An empty
    // local path counts as no file.
    return !path.empty() && std::filesystem::is_regular_file(std::filesystem::path(path), error);
  }
};

class StandInDecryptor : public ITitleDecryptor {
 public:
  // Returning false reads as a cancelled dialog, so the reader ends with Cancelled and Decipher is
  // never reached.
  bool AskPassword(CTitleData&, const std::vector<std::uint8_t>&, std::u16string&) override { return false; }
  std::vector<std::uint8_t> Decipher(const CTitleData&, const std::u16string&,
                                     const std::vector<std::uint8_t>&) override {
    return {};
  }
};

}  // namespace

ITitleLoadServices& StandInTitleLoadServices() {
  static StandInLoadServices services;
  return services;
}

ITitleDecryptor& StandInTitleDecryptor() {
  static StandInDecryptor decryptor;
  return decryptor;
}
