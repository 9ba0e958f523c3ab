#pragma once
// The values that the title cipher shares with the authoring tool and the offline-submission
// helper: the built-in key (the plain text of every password verifier and the key of the
// offline files), the mask that extends short keys, the step of the XOR pass, and the rule
// that seeds the filler of the last block. Titles and offline files made by another program
// decipher only when both sides use the same values.
//
// The defaults live in CryptoSettings.cpp. They are replaced, value by value, by the file
//   $XDG_CONFIG_HOME/Dorrimack/cipher.ini   ($HOME/.config/Dorrimack/cipher.ini without it)
// when it exists:
//   [Cipher]
//   BuiltinKey=Abcdefgh          one capital letter and seven small letters
//   KeyExtensionMask=0x5A        0 to 255, decimal or 0x hexadecimal
//   XorPassStep=3                0 to 255
//   FillerSeedMinuteFactor=60    filler seed = minutes x factor + seconds of the local time
// A value of the wrong form is ignored (the default stays) with a note on stderr that names
// the setting, never its value. The values are never printed or logged.

#include <cstdint>
#include <string>

struct CryptoSettings {
  std::string builtin_key;  // 8 ASCII letters
  std::uint8_t key_extension_mask = 0;
  std::uint8_t xor_pass_step = 0;
  std::uint32_t filler_seed_minute_factor = 0;
};

// The built-in values, before any setting file.
CryptoSettings DefaultCryptoSettings();

// Where the setting file is looked for.
std::string CryptoSettingsPath();

// The defaults overridden by the file at `path`; the defaults alone when it cannot be read.
CryptoSettings LoadCryptoSettings(const std::string& path);

// The settings of this run, read from CryptoSettingsPath() on first use.
const CryptoSettings& GetCryptoSettings();

// Reads the setting file again (after a test has written or removed it). Not for use while
// another thread enciphers.
void ReloadCryptoSettings();
