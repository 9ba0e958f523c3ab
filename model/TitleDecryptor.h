#pragma once
// The password step of the title reader: asks the learner through the password dialog and
// deciphers the chunks that follow GLBL. Both key the cipher as the title being read asks
// ("QZU" titles by UTF-16 units, others by Windows-1252 bytes).

#include "model/TitleLoadServices.h"

class CTitleDecryptor : public ITitleDecryptor {
 public:
  bool AskPassword(CTitleData& title, const std::vector<std::uint8_t>& verifier, std::u16string& password) override;
  std::vector<std::uint8_t> Decipher(const CTitleData& title, const std::u16string& password,
                                     const std::vector<std::uint8_t>& bytes) override;
};

// The decryptor every title reader uses unless told otherwise.
ITitleDecryptor& DefaultTitleDecryptor();
