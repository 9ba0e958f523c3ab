// Deciphers arbitrary bytes with the built-in key and with a password: no crash, no read
// outside the buffer, never more plain bytes than enciphered ones, nothing on failure.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "model/Crypto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CCrypto builtin;
  static CCrypto password;
  static const bool keyed = password.SetKey(u"p\u00e9", true);
  if (!keyed) std::abort();
  const std::span<const std::uint8_t> in(data, size);
  std::vector<std::uint8_t> out;
  for (const CCrypto* crypto : {&builtin, &password}) {
    const bool ok = crypto->Decrypt(in, out);
    if (ok ? out.size() > size : !out.empty()) std::abort();
  }
  return 0;
}
