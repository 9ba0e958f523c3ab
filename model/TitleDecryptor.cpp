#include "model/TitleDecryptor.h"

#include "model/Crypto.h"
#include "model/DecryptPasswordDlg.h"
#include "model/RecordStream.h"
#include "model/TitleData.h"
#include "platform/win/UiServices.h"

namespace {

// "KV", the column count and the row count: what an enciphered empty buffer consists of.
constexpr std::size_t kEmptyBodySize = 6;

}  // namespace

// Both steps key as the title being read asks, by the signature the reader has stored.
bool CTitleDecryptor::AskPassword(CTitleData& title, const std::vector<std::uint8_t>& verifier,
                                  std::u16string& password) {
  std::u16string accepted;
  CDecryptPasswordDlg dialog(verifier, title.IsUnicodeTitle(), accepted);
  if (dialog.DoModal() != platform::IDOK) return false;
  password = std::move(accepted);
  return true;
}

std::vector<std::uint8_t> CTitleDecryptor::Decipher(const CTitleData& title, const std::u16string& password,
                                                    const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> plain;
  CCrypto crypto;
  if (bytes.empty() || !crypto.SetKey(password, title.IsUnicodeTitle())) return plain;
  // The password was verified, so bytes that do not decipher, or that were cut inside their
  // first block, are damaged. Ending the reading quietly would pass them off as an empty title.
  if (!crypto.Decrypt(bytes, plain) || (plain.empty() && bytes.size() > kEmptyBodySize)) {
    throw TitleReadError(TitleReadError::Kind::Corrupt, "enciphered chunks do not decipher");
  }
  return plain;
}

ITitleDecryptor& DefaultTitleDecryptor() {
  static CTitleDecryptor decryptor;
  return decryptor;
}
