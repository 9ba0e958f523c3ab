#pragma once
// Asks the learner for the password of a protected title. A text is accepted only when it
// deciphers the title's verifier to the built-in key; wrong passwords are refused without a
// limit on the number of tries.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CDecryptPasswordDlg {
 public:
  // `password` receives the accepted text (and is left alone on Cancel). The verifier is
  // copied. `unicode_title` is the title's keying mode ("QZU").
  CDecryptPasswordDlg(std::span<const std::uint8_t> verifier, bool unicode_title, std::u16string& password);

  // IDOK with the password stored, or IDCANCEL.
  int DoModal();

 private:
  bool Accept(const std::u16string& text);

  std::vector<std::uint8_t> verifier_;
  bool unicode_title_;
  std::u16string& password_;
};
