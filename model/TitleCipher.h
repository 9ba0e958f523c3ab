#pragma once
// The cipher as a password-protected title uses it. Such a title is: signature, version,
// plain chunks up to and including GLBL (whose record carries the password verifier), then
// one enciphered buffer whose plain text is the remaining chunks. The verifier is the
// built-in key enciphered with the password. Every function keys by `unicode_title`
// (the "QZU" signature): two bytes per character, else one Windows-1252 byte.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// True when `password` deciphers `verifier` to the built-in key. An empty password never
// opens a title.
bool CheckTitlePassword(std::span<const std::uint8_t> verifier, std::u16string_view password, bool unicode_title);

// The remaining chunks of a protected title, deciphered with its accepted password. Empty
// when the bytes do not decipher (or the password is empty); the reader then stops reading.
std::vector<std::uint8_t> DecryptTitleBody(std::span<const std::uint8_t> enciphered, std::u16string_view password,
                                           bool unicode_title);

// For title writers: the verifier of `password`, and the enciphered form of the chunks that
// follow GLBL. Both are empty when the password is empty.
std::vector<std::uint8_t> MakePasswordVerifier(std::u16string_view password, bool unicode_title);
std::vector<std::uint8_t> EncryptTitleBody(std::span<const std::uint8_t> plain, std::u16string_view password,
                                           bool unicode_title);
