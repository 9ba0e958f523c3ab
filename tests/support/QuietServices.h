#pragma once
// Services for fuzz targets and tools that run the model unattended: message boxes answer OK,
// beeps are silent, prompts never wait, and every external resource counts as present.

#include <cstdint>
#include <string>
#include <utility>

#include "model/TitleLoadServices.h"
#include "platform/win/UiServices.h"

namespace testsupport {

class QuietUi : public platform::UiServices {
 public:
  // With a password, a prompt types it once and cancels when it is refused; without one it
  // cancels at once.
  explicit QuietUi(std::u16string password = {}) : password_(std::move(password)) {}

  int MessageBox(const platform::MessageBoxRequest&) override { return platform::IDOK; }
  void Beep(std::uint32_t) override {}
  bool PromptText(const platform::TextPromptRequest& request, std::u16string& text) override {
    if (password_.empty()) return false;
    text = password_;
    return request.accept && request.accept(text);
  }

 private:
  std::u16string password_;
};

// Pretends every external resource exists, so the reader keeps what it read.
class PermissiveLoadServices : public ITitleLoadServices {
 public:
  void CreateBuiltinVariables(CTitleData&, bool) override {}
  void ResolveIdLists(CTitleData&) override {}
  void CheckMediaSupport(CTitleData&) override {}
  void CheckFlashSupport(CTitleData&) override {}
  bool ResourceFileExists(const CRes&) override { return true; }
};

}  // namespace testsupport
