#include "platform/win/UiServices.h"

#include <cstdio>
#include <string>

namespace platform {

namespace {

std::string ToUtf8(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[++i] - 0xDC00);
    else if (cp >= 0xD800 && cp < 0xE000)
      cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Used until the desktop services are installed: messages go to stderr and every question
// gets its default answer.
class StandInUi : public UiServices {
 public:
  int MessageBox(const MessageBoxRequest& request) override {
    std::fprintf(stderr, "%s\n", ToUtf8(request.text).c_str());
    switch (request.flags & MB_TYPEMASK) {
      case MB_YESNO:
      case MB_YESNOCANCEL:
        return IDYES;
      default:
        return IDOK;
    }
  }
  void Beep(std::uint32_t) override {}
  bool PromptText(const TextPromptRequest&, std::u16string& text) override {
    text.clear();
    return false;
  }
};

StandInUi g_stand_in;
UiServices* g_ui = nullptr;

}  // namespace

UiServices& Ui() { return g_ui ? *g_ui : g_stand_in; }

UiServices* SetUi(UiServices* services) {
  UiServices* previous = g_ui;
  g_ui = services;
  return previous;
}

int ShowMessage(const std::u16string& text, std::uint32_t flags, std::uint32_t string_id,
                const std::u16string& caption) {
  return Ui().MessageBox({text, caption, flags, string_id});
}

}  // namespace platform
