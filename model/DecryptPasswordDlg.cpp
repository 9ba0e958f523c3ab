/*
 * Asks for the password through a masked prompt whose accept callback, Accept, tests each entry
 * against the copied verifier. The entry is written to the caller's string only when the prompt
 * succeeds.
 */
#include "model/DecryptPasswordDlg.h"

#include "model/StringResource.h"
#include "model/TitleCipher.h"
#include "platform/win/UiServices.h"

namespace {

constexpr std::uint32_t kIncorrectPasswordMessage = 32376;

}  // namespace

CDecryptPasswordDlg::CDecryptPasswordDlg(std::span<const std::uint8_t> verifier, bool unicode_title,
                                         std::u16string& password)
    : verifier_(verifier.begin(), verifier.end()), unicode_title_(unicode_title), password_(password) {}

int CDecryptPasswordDlg::DoModal() {
  platform::TextPromptRequest request;
  request.caption = u"Title Password Protected";
  request.label =
      u"The title you are trying to access has been password protected.\n\n"
      u"Please enter the password required to access this title.\n\nPassword";
  request.masked = true;
  // The lambda captures this, so the dialog must outlive the prompt call, which it does inside
  // DoModal.
  request.accept = [this](const std::u16string& text) { return Accept(text); };
  std::u16string text;
  if (!platform::Ui().PromptText(request, text)) return platform::IDCANCEL;
  password_ = text;
  return platform::IDOK;
}

bool CDecryptPasswordDlg::Accept(const std::u16string& text) {
  // An empty entry is refused with a warning beep before any deciphering is tried.
  if (text.empty()) {
    platform::Ui().Beep(platform::BEEP_WARNING);
    return false;
  }
  if (CheckTitlePassword(verifier_, text, unicode_title_)) return true;
  platform::Ui().Beep(platform::BEEP_DEFAULT);
  platform::ShowMessage(LoadStringResource(kIncorrectPasswordMessage),
                        platform::MB_OK | platform::MB_ICONWARNING | platform::MB_TOPMOST, kIncorrectPasswordMessage);
  return false;
}
