#pragma once
// The title cipher. A buffer is cut into blocks of a byte matrix of C columns and R rows
// (at most 100 each); each block is scrambled in ten keyed rounds. Enciphered form:
//   "KV", int16 C, int16 R, then blocks of int16 V (the plain bytes in the block) and C x R
//   bytes, row by row; all integers little-endian.
// Password-protected titles encipher their chunks after GLBL with the password; the offline
// files use the built-in key. The values shared with other programs (built-in key, key
// extension mask, XOR step) come from CryptoSettings.

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CCrypto {
 public:
  static constexpr int kScheduleSize = 100;
  using KeyScheduleBytes = std::array<std::uint8_t, kScheduleSize>;

  // Keyed with the built-in key.
  CCrypto();
  ~CCrypto();
  CCrypto(const CCrypto&) = delete;
  CCrypto& operator=(const CCrypto&) = delete;

  // Keys the cipher with a password: its UTF-16 units, little-endian, in "QZU" titles, else
  // its Windows-1252 bytes; no terminator. A text that gives no bytes is refused (false) and
  // the key stays as it was, so no cipher ever runs with an empty key.
  bool SetKey(std::u16string_view text, bool unicode_title);

  // The key bytes that SetKey() would use for `text`.
  static std::vector<std::uint8_t> KeyBytes(std::u16string_view text, bool unicode_title);

  // Enciphers `in` into `out` (replacing its contents); always true. The filler of the last
  // block is drawn from a generator of this object, seeded from the local time, so the
  // title's own random draws are not disturbed.
  bool Encrypt(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out);

  // As Encrypt(), with the filler generator seeded by `filler_seed` (tests, benchmarks).
  bool EncryptSeeded(std::span<const std::uint8_t> in, std::uint32_t filler_seed, std::vector<std::uint8_t>& out);

  // Deciphers `in` into `out` (replacing its contents). False, with `out` empty, when the
  // buffer is 5 bytes or shorter, lacks the "KV" magic, or gives C outside 2..100 or R
  // outside 1..100. A buffer cut inside a block yields the blocks before it, and true.
  // `out` never grows beyond the size of `in`.
  bool Decrypt(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) const;

  // Reads the whole file `source`, enciphers it and writes it to `destination` (UTF-8 paths).
  // The result goes to a new file in the destination's folder that replaces `destination`
  // only when everything was written; on false the destination (and `source`, even when it
  // is the same file) is untouched, so callers keep their plain file.
  bool EncryptFile(const std::string& source, const std::string& destination);

  // True when `bytes` are exactly the built-in key.
  static bool IsBuiltinKey(std::span<const std::uint8_t> bytes);

  // The 100-byte schedule of `key`: its first 100 bytes, each further byte S[i] being
  // S[i mod K] XOR `mask`. An empty key gives a schedule of the mask alone.
  static KeyScheduleBytes KeySchedule(std::span<const std::uint8_t> key, std::uint8_t mask);

 private:
  void WipeKey();

  std::vector<std::uint8_t> key_;
  std::minstd_rand random_;
};
