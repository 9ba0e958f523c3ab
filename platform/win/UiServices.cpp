/*
 * Holds the process's UiServices in a service slot that starts on a built-in fallback. Ui(), and
 * ShowMessage through it, reach that fallback until SetUi installs other services.
 */
#include "platform/win/UiServices.h"

#include "platform/ServiceSlot.h"

#include "platform/system/Utf.h"

#include <cstdio>
#include <string>

namespace platform {

namespace {

// Used until the desktop services are installed: messages go to stderr and every question
// gets its default answer.
class StandInUi : public UiServices {
 public:
  int MessageBox(const MessageBoxRequest& request) override {
    std::fprintf(stderr, "%s\n", WideToUtf8(request.text).c_str());
    // Only the button set is read: yes/no sets answer IDYES and every other set IDOK, so OK/Cancel
    // answers OK.
    switch (request.flags & MB_TYPEMASK) {
      case MB_YESNO:
      case MB_YESNOCANCEL: return IDYES;
      default: return IDOK;
    }
  }
  void Beep(std::uint32_t) override {}
  bool PromptText(const TextPromptRequest&, std::u16string& text) override {
    // Every prompt reads as cancelled, with empty text.
    text.clear();
    return false;
  }
};

StandInUi g_stand_in;
ServiceSlot<UiServices> g_ui{g_stand_in};

}  // namespace

UiServices& Ui() { return *g_ui.Get(); }

UiServices* SetUi(UiServices* services) { return g_ui.Install(services); }

int ShowMessage(const std::u16string& text, std::uint32_t flags, std::uint32_t string_id,
                const std::u16string& caption) {
  return Ui().MessageBox({text, caption, flags, string_id});
}

}  // namespace platform
