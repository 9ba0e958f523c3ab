/*
 * Starts an external program on a web or mail address and remembers the last request.
 */
#include "player/Browser.h"

#include "platform/system/Launcher.h"
#include "platform/system/Utf.h"
#include "platform/win/UiServices.h"

bool CBrowser::OpenUrl(std::u16string_view address, bool new_window, std::u16string_view browser) {
  address_ = address;
  new_window_ = new_window;
  const std::string program = browser.empty() ? std::string(platform::kDesktopOpener) : platform::WideToUtf8(browser);
  // The address, window flag and arguments are stored before starting, so the accessors report the
  // last request even when it fails.
  arguments_ = {program, platform::WideToUtf8(address)};
  // Without a desktop program for addresses the request is dropped, as without a browser.
  if (browser.empty() && !platform::GetLauncher().IsInstalled(program)) return false;
  std::string error;
  if (platform::GetLauncher().Start(arguments_, error)) return true;
  // A failed start shows the launcher's error text in a topmost message.
  platform::ShowMessage(platform::Utf8ToWide(error), platform::MB_ICONINFORMATION | platform::MB_TOPMOST);
  return false;
}

bool CBrowser::MailTo(std::u16string_view address, std::u16string_view subject) {
  std::u16string url = u"mailto:";
  url += address;
  if (!subject.empty()) {
    // The subject is appended as given, without escaping.
    url += u"?subject=";
    url += subject;
  }
  return OpenUrl(url, false);
}
