#pragma once
// User-interface services that title logic calls: message boxes, beeps and text prompts.
// The program installs the desktop implementation at start-up; tests install a recorder
// with scripted answers. Without either, a stand-in writes messages to stderr and answers
// the default button.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// Message box buttons, icons and options, and the answers, with the platform's values.
enum MessageBoxFlags : std::uint32_t {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_TYPEMASK = 0xF,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_ICONMASK = 0xF0,
  MB_TOPMOST = 0x40000,
};

enum DialogAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Sounds of Beep(), as the message box icons name them.
enum BeepKind : std::uint32_t {
  BEEP_SIMPLE = 0xFFFFFFFF,
  BEEP_DEFAULT = 0x0,
  BEEP_ERROR = 0x10,
  BEEP_QUESTION = 0x20,
  BEEP_WARNING = 0x30,
  BEEP_INFORMATION = 0x40,
};

struct MessageBoxRequest {
  std::u16string text;
  std::u16string caption;  // empty: the application title
  std::uint32_t flags = MB_OK;
  std::uint32_t string_id = 0;  // the string-table id the text came from, 0 when none
};

struct TextPromptRequest {
  std::u16string caption;
  std::u16string label;
  bool masked = false;  // a password: the typed characters are not shown
  // Called with the text when the user presses OK. Returning false keeps the dialog open
  // with the edit emptied (the callback beeps or explains first); returning true closes it.
  std::function<bool(const std::u16string&)> accept;
};

struct OpenFileRequest {
  std::u16string caption;  // empty: the platform's own
  // Pairs of description and patterns, each followed by '|', ending with an extra '|':
  // "Titles (*.qzt)|*.qzt|All files (*.*)|*.*||". Several patterns are separated by ';'.
  std::u16string filter;
  std::string folder;  // UTF-8; empty: the current folder
};

class UiServices {
 public:
  virtual ~UiServices() = default;
  // Shows a modal message box and returns the button pressed (IDOK, IDCANCEL, IDYES, IDNO).
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  virtual void Beep(std::uint32_t kind) = 0;
  // Shows a modal one-line prompt; true with the accepted text, false when cancelled.
  virtual bool PromptText(const TextPromptRequest& request, std::u16string& text) = 0;
  // Shows the File Open dialog for an existing file; true with its UTF-8 path, false when
  // cancelled.
  virtual bool OpenFile(const OpenFileRequest& request, std::string& path) {
    (void)request;
    path.clear();
    return false;
  }
};

// The installed services (the stand-in when none is installed).
UiServices& Ui();
// Installs services (nullptr restores the stand-in) and returns the previous ones.
UiServices* SetUi(UiServices* services);

// Shorthand for a message box.
int ShowMessage(const std::u16string& text, std::uint32_t flags, std::uint32_t string_id = 0,
                const std::u16string& caption = {});

}  // namespace platform
