/*
 * Wraps CCrypto in four one-shot helpers. Each builds a fresh CCrypto, keys it from the password
 * and the title's character width, and makes one cipher call. The verifier is the configured
 * built-in key passed through EncryptTitleBody, and CheckTitlePassword undoes that and compares
 * the result.
 */
#include "model/TitleCipher.h"

#include "model/Crypto.h"
#include "model/CryptoSettings.h"

bool CheckTitlePassword(std::span<const std::uint8_t> verifier, std::u16string_view password, bool unicode_title) {
  CCrypto crypto;
  if (!crypto.SetKey(password, unicode_title)) return false;
  std::vector<std::uint8_t> plain;
  return crypto.Decrypt(verifier, plain) && CCrypto::IsBuiltinKey(plain);
}

std::vector<std::uint8_t> DecryptTitleBody(std::span<const std::uint8_t> enciphered, std::u16string_view password,
                                           bool unicode_title) {
  CCrypto crypto;
  std::vector<std::uint8_t> plain;
  // Clearing on either failure means a caller gets an empty vector, never a partly filled one.
  if (!crypto.SetKey(password, unicode_title) || !crypto.Decrypt(enciphered, plain)) plain.clear();
  return plain;
}

std::vector<std::uint8_t> MakePasswordVerifier(std::u16string_view password, bool unicode_title) {
  const std::string& builtin = GetCryptoSettings().builtin_key;
  return EncryptTitleBody(std::span(reinterpret_cast<const std::uint8_t*>(builtin.data()), builtin.size()), password,
                          unicode_title);
}

std::vector<std::uint8_t> EncryptTitleBody(std::span<const std::uint8_t> plain, std::u16string_view password,
                                           bool unicode_title) {
  CCrypto crypto;
  std::vector<std::uint8_t> enciphered;
  // When keying fails, Encrypt is never called and the result stays empty.
  if (crypto.SetKey(password, unicode_title)) crypto.Encrypt(plain, enciphered);
  return enciphered;
}
