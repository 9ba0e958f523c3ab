/*
 * Checks where the cipher settings file lives, how it is parsed and that its values reach the
 * cipher. The fixture writes the file under the configuration folder. In TearDown it deletes the
 * file and reloads, so the cached settings return to defaults between tests. A written file takes
 * effect for CCrypto and the verifier functions only after ReloadCryptoSettings, while
 * LoadCryptoSettings parses a given path and returns the result.
 */
#include "model/CryptoSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/Crypto.h"
#include "model/TitleCipher.h"

namespace crypto_settings_test {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Writes the run's setting file (under the test's private configuration folder) and removes
// it again, so later tests see the defaults.
class CryptoSettingsFile : public ::testing::Test {
 protected:
  void Write(const std::string& text) {
    // The folder may not exist yet under the test's configuration root, so it is created first.
    fs::create_directories(fs::path(CryptoSettingsPath()).parent_path());
    std::ofstream(CryptoSettingsPath()) << text;
  }
  void TearDown() override {
    fs::remove(CryptoSettingsPath());
    ReloadCryptoSettings();
  }
};

TEST_F(CryptoSettingsFile, LivesInTheConfigurationFolder) {
  // The path is built from XDG_CONFIG_HOME, which the test run must set.
  EXPECT_EQ(CryptoSettingsPath(), std::string(std::getenv("XDG_CONFIG_HOME")) + "/Dorrimack/cipher.ini");
}

TEST_F(CryptoSettingsFile, DefaultsWithoutAFile) {
  ReloadCryptoSettings();
  const CryptoSettings& s = GetCryptoSettings();
  const CryptoSettings d = DefaultCryptoSettings();
  EXPECT_EQ(s.builtin_key, d.builtin_key);
  EXPECT_EQ(s.key_extension_mask, d.key_extension_mask);
  EXPECT_EQ(s.xor_pass_step, d.xor_pass_step);
  EXPECT_EQ(s.filler_seed_minute_factor, d.filler_seed_minute_factor);
  // The default key is eight letters, a capital followed by lowercase; the parse test below
  // refuses keys that break this shape.
  ASSERT_EQ(d.builtin_key.size(), 8u);
  EXPECT_TRUE(d.builtin_key[0] >= 'A' && d.builtin_key[0] <= 'Z');
  for (char ch : d.builtin_key.substr(1)) EXPECT_TRUE(ch >= 'a' && ch <= 'z');
}

TEST_F(CryptoSettingsFile, ParsesEachValueAndIgnoresBadOnes) {
  const CryptoSettings d = DefaultCryptoSettings();
  const struct {
    const char* name;
    const char* text;
    // Expected values follow the field order builtin_key, key_extension_mask, xor_pass_step,
    // filler_seed_minute_factor.
    CryptoSettings expected;
  } cases[] = {
      {"all values",
       "; shared with the authoring tool\n[Cipher]\nBuiltinKey = Quillpen\r\nKeyExtensionMask=0x11\n"
       "XorPassStep=9\nFillerSeedMinuteFactor=100\n",
       {"Quillpen", 0x11, 9, 100}},
      {"names ignore case",
       "[cipher]\nbuiltinkey=Quillpen\nxorpassstep=200\n",
       {"Quillpen", d.key_extension_mask, 200, d.filler_seed_minute_factor}},
      {"key without a capital", "[Cipher]\nBuiltinKey=quillpen\n", d},
      {"key too long", "[Cipher]\nBuiltinKey=Quillpens\n", d},
      {"key with a digit", "[Cipher]\nBuiltinKey=Quillpe1\n", d},
      {"mask too big", "[Cipher]\nKeyExtensionMask=256\n", d},
      {"step not a number", "[Cipher]\nXorPassStep=three\n", d},
      {"other section", "[Other]\nBuiltinKey=Quillpen\n", d},
      {"outside any section", "BuiltinKey=Quillpen\n", d},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file; an invalid value, or one outside the [Cipher] section,
    // leaves that field at its default.
    Write(c.text);
    // The first case mixes a comment line, spaces around the equals sign, a CRLF line ending and a
    // hex mask, all of which are accepted.
    const CryptoSettings s = LoadCryptoSettings(CryptoSettingsPath());
    EXPECT_EQ(s.builtin_key, c.expected.builtin_key) << c.name;
    EXPECT_EQ(s.key_extension_mask, c.expected.key_extension_mask) << c.name;
    EXPECT_EQ(s.xor_pass_step, c.expected.xor_pass_step) << c.name;
    EXPECT_EQ(s.filler_seed_minute_factor, c.expected.filler_seed_minute_factor) << c.name;
  }
}

TEST_F(CryptoSettingsFile, FileOverridesTheCipher) {
  const Bytes plain(1000, 'a');
  // Reloading with no file ensures that by_default is made under the defaults.
  ReloadCryptoSettings();
  Bytes by_default;
  // Seed 1 fixes the filler, so outputs differ only by the settings.
  CCrypto().EncryptSeeded(plain, 1, by_default);
  const Bytes default_verifier = MakePasswordVerifier(u"secret", false);

  // Each value on its own changes the enciphered bytes.
  for (const char* text :
       {"[Cipher]\nBuiltinKey=Quillpen\n", "[Cipher]\nKeyExtensionMask=0x11\n", "[Cipher]\nXorPassStep=9\n"}) {
    SCOPED_TRACE(text);
    Write(text);
    // Without this reload the cipher would keep the cached settings from before the write.
    ReloadCryptoSettings();
    Bytes out, back;
    CCrypto crypto;
    crypto.EncryptSeeded(plain, 1, out);
    EXPECT_NE(out, by_default);
    ASSERT_TRUE(crypto.Decrypt(out, back));
    EXPECT_EQ(back, plain);
    // A verifier made with other settings does not verify here; one made here does.
    EXPECT_FALSE(CheckTitlePassword(default_verifier, u"secret", false));
    EXPECT_TRUE(CheckTitlePassword(MakePasswordVerifier(u"secret", false), u"secret", false));
  }
  Write("[Cipher]\nBuiltinKey=Quillpen\n");
  ReloadCryptoSettings();
  // IsBuiltinKey compares against the loaded key, not a fixed one.
  EXPECT_TRUE(CCrypto::IsBuiltinKey(Bytes{'Q', 'u', 'i', 'l', 'l', 'p', 'e', 'n'}));
}

}  // namespace

}  // namespace crypto_settings_test
