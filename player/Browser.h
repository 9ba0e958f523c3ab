#pragma once
// Opens web and mail addresses in the learner's browser: the desktop's program for the
// address, or a given browser program, started with the address as one argument.

#include <string>
#include <string_view>
#include <vector>

class CBrowser {
 public:
  // Starts the browser on the address; with `browser` empty, the desktop's program for it,
  // and nothing happens when there is none. A browser that cannot start shows the system's
  // reason. `new_window` is kept for callers;
  // the browser decides where the page opens.
  bool OpenUrl(std::u16string_view address, bool new_window, std::u16string_view browser = {});
  // Opens "mailto:" and the address, with "?subject=" and the subject when one is given.
  bool MailTo(std::u16string_view address, std::u16string_view subject = {});

  const std::u16string& Address() const { return address_; }
  // The argument vector of the last start.
  const std::vector<std::string>& Arguments() const { return arguments_; }
  bool NewWindow() const { return new_window_; }

 private:
  std::u16string address_;
  std::vector<std::string> arguments_;
  bool new_window_ = false;
};
