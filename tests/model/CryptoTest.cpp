/*
 * Checks CCrypto's block format, its round trips, key handling and file enciphering. Encrypt
 * writes a six-byte header of 'K','V' and little-endian column and row counts. Blocks follow it,
 * each holding a two-byte plain count and columns times rows cells. Decrypt reads the same layout
 * and keeps only whole blocks. The key is the built-in setting unless SetKey installs a password,
 * and KeySchedule stretches the key to a fixed length. EncryptSeeded fixes the filler seed so
 * outputs can be compared, while Encrypt takes its seed from the clock.
 */
#include "model/Crypto.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "model/CryptoSettings.h"

namespace crypto_test {

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A Mersenne Twister with a fixed seed gives the same bytes on every run; only the low eight bits
// of each draw are kept.
Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 gen(seed);
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(gen());
  return bytes;
}

// Reads a signed little-endian 16-bit value, so bytes 0xFF 0xFF read as -1 and 0x00 0x80 read as
// -32768.
int Int16At(const Bytes& b, std::size_t at) { return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8)); }

// EXPECT rather than ASSERT lets a helper that returns a value still report a failed encipher.
Bytes Enciphered(const Bytes& plain, std::uint32_t seed = 7) {
  CCrypto crypto;
  Bytes out;
  EXPECT_TRUE(crypto.EncryptSeeded(plain, seed, out));
  return out;
}

TEST(CryptoEncrypt, BlockShapeAndSize) {
  const struct {
    std::size_t n;
    int columns, rows;
    std::size_t size;
  } cases[] = {
      {0, 32, 15, 6},                                                    // header alone
      {10, 32, 15, 488},                                                 // n' = 450: one block of 480 cells
      {449, 32, 15, 488},       {450, 32, 15, 488}, {481, 32, 16, 520},  // just past 450 the rows grow
      {9999, 100, 100, 10008},                                           // one full-size block
      {10000, 81, 62, 10054},                                            // two blocks of a halved working size
      {500000, 96, 95, 501716},  // the last block is small, so the blocks narrow
  };
  // The size is 6 header bytes plus, per block, 2 count bytes and columns times rows cells. For
  // example, 10 bytes give 6+2+32*15=488, 481 give 6+2+32*16=520, 10000 give 6+2*(2+81*62)=10054,
  // and 500000 give 55 blocks, 6+55*(2+96*95)=501716.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const Bytes out = Enciphered(RandomBytes(c.n, 1));
    ASSERT_EQ(out.size(), c.size);
    EXPECT_EQ(out[0], 'K');
    EXPECT_EQ(out[1], 'V');
    EXPECT_EQ(Int16At(out, 2), c.columns);
    EXPECT_EQ(Int16At(out, 4), c.rows);
  }
}

TEST(CryptoEncrypt, TenBytesMakeOneBlockWithTheirCount) {
  const Bytes plain = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  const Bytes out = Enciphered(plain);
  // The count at offset 6 is the number of plain bytes in the first block, here all ten.
  EXPECT_EQ(Int16At(out, 6), 10);
  // Scrambled: the plain bytes do not stand at the start of the block.
  EXPECT_FALSE(std::equal(plain.begin(), plain.end(), out.begin() + 8));
}

TEST(CryptoRoundTrip, EveryLengthAndFiller) {
  for (std::size_t n : {std::size_t{1}, std::size_t{449}, std::size_t{450}, std::size_t{9999}, std::size_t{10000},
                        std::size_t{300000}, std::size_t{500000}}) {
    SCOPED_TRACE(n);
    const Bytes plain = RandomBytes(n, static_cast<std::uint32_t>(n));
    CCrypto crypto;
    Bytes back;
    // The seeds include 0 and the largest 32-bit value; back is reused, so Decrypt must replace
    // its earlier contents rather than append to them.
    for (std::uint32_t seed : {0u, 1u, 3599u, 0xFFFFFFFFu}) {
      Bytes out;
      crypto.EncryptSeeded(plain, seed, out);
      ASSERT_TRUE(crypto.Decrypt(out, back));
      ASSERT_EQ(back, plain) << "filler seed " << seed;
    }
    Bytes out;
    ASSERT_TRUE(crypto.Encrypt(plain, out));  // seeded from the clock
    ASSERT_TRUE(crypto.Decrypt(out, back));
    ASSERT_EQ(back, plain);
  }
}

TEST(CryptoRoundTrip, EmptyInputGivesHeaderAndDecryptsToNothing) {
  CCrypto crypto;
  Bytes out, back = {1, 2, 3};
  ASSERT_TRUE(crypto.Encrypt({}, out));
  // With no input only the header is written, carrying the smallest shape of 32 columns by 15
  // rows.
  EXPECT_EQ(out, (Bytes{'K', 'V', 32, 0, 15, 0}));
  // back starts non-empty, so Decrypt must clear it.
  EXPECT_TRUE(crypto.Decrypt(out, back));
  EXPECT_TRUE(back.empty());
}

TEST(CryptoEncrypt, FillerLeavesTheSharedRandomSequenceAlone) {
  // Reseeding with the same value before Encrypt shows whether Encrypt consumed or reseeded the C
  // library generator.
  std::srand(42);
  const int expected = std::rand();
  std::srand(42);
  CCrypto crypto;
  Bytes out;
  crypto.Encrypt(RandomBytes(100, 5), out);
  EXPECT_EQ(std::rand(), expected);
}

TEST(CryptoDecrypt, KnownBlocks) {
  // Small blocks enciphered by a separate implementation written from the format's
  // description, with the default extension mask and XOR step. A change here breaks every
  // title and offline file made before it.
  const struct {
    std::u16string key;
    bool unicode;
    Bytes enciphered;
    std::string plain;
  } cases[] = {
      {u"Quillpen",
       false,
       {0x4B, 0x56, 0x04, 0x00, 0x03, 0x00, 0x0C, 0x00, 0x60, 0x79,
        0x56, 0x66, 0x4E, 0x12, 0x2A, 0x08, 0x48, 0x6D, 0x7D, 0x69},
       "Hello, world"},
      {u"abc",
       false,  // five columns: the schedule is extended past the key
       {0x4B, 0x56, 0x05, 0x00, 0x04, 0x00, 0x11, 0x00, 0x6F, 0x11, 0x63, 0x48, 0x61, 0x35,
        0x30, 0x28, 0x15, 0x37, 0x6F, 0x6C, 0x64, 0x28, 0x3F, 0xED, 0x77, 0x26, 0x23, 0x03},
       "The quick brown f"},
      {u"ab", true, {0x4B, 0x56, 0x03, 0x00, 0x02, 0x00, 0x06, 0x00, 0x65, 0x76, 0x07, 0x5C, 0x79, 0x55}, "Hi all"},
  };
  for (const auto& c : cases) {
    CCrypto crypto;
    // The flag decides how the password's characters become key bytes.
    ASSERT_TRUE(crypto.SetKey(c.key, c.unicode));
    Bytes out;
    ASSERT_TRUE(crypto.Decrypt(c.enciphered, out));
    EXPECT_EQ(std::string(out.begin(), out.end()), c.plain);
  }
}

TEST(CryptoDecrypt, RefusesMalformedHeaders) {
  const struct {
    const char* name;
    Bytes in;
  } cases[] = {
      {"empty", {}},
      {"five bytes", {'K', 'V', 32, 0, 15}},
      {"other magic", {'K', 'W', 32, 0, 15, 0, 0, 0}},
      {"one column", {'K', 'V', 1, 0, 15, 0, 0, 0}},
      {"101 columns", {'K', 'V', 101, 0, 15, 0, 0, 0}},
      {"negative columns", {'K', 'V', 0xFF, 0xFF, 15, 0, 0, 0}},
      {"no rows", {'K', 'V', 32, 0, 0, 0, 0, 0}},
      {"101 rows", {'K', 'V', 32, 0, 101, 0, 0, 0}},
  };
  CCrypto crypto;
  // Columns below 2 or above 100, and rows below 1 or above 100, are refused; out starts non-empty
  // to show that a refused header still clears it.
  for (const auto& c : cases) {
    Bytes out = {9};
    EXPECT_FALSE(crypto.Decrypt(c.in, out)) << c.name;
    EXPECT_TRUE(out.empty()) << c.name;
  }
}

TEST(CryptoDecrypt, OddBlockCountsStayWithinTheBlock) {
  // A forged V above the cell count or below zero takes the whole block or nothing.
  Bytes in = {'K', 'V', 2, 0, 1, 0, 0x7F, 0x7F, 1, 2, 0x00, 0x80, 3, 4};
  CCrypto crypto;
  Bytes out;
  ASSERT_TRUE(crypto.Decrypt(in, out));
  EXPECT_EQ(out.size(), 2u);
}

TEST(CryptoDecrypt, BufferCutInsideABlockKeepsTheBlocksBefore) {
  const Bytes plain = RandomBytes(12000, 3);
  const Bytes full = Enciphered(plain);
  // cells is the size of one block; the assertion ensures the 12000 bytes need at least two
  // blocks.
  const std::size_t cells = static_cast<std::size_t>(Int16At(full, 2) * Int16At(full, 4));
  ASSERT_LT(cells, plain.size());
  CCrypto crypto;
  const Bytes first(plain.begin(), plain.begin() + cells);
  // Each cut lands after the first block: one or two bytes into the second block's count, 100
  // bytes into its cells, or one byte short of the end. Decrypt drops the partial block.
  for (std::size_t cut : {6 + 2 + cells + 1, 6 + 2 + cells + 2, 6 + 2 + cells + 2 + 100, full.size() - 1}) {
    SCOPED_TRACE(cut);
    Bytes out;
    ASSERT_TRUE(crypto.Decrypt(Bytes(full.begin(), full.begin() + cut), out));
    EXPECT_EQ(out, first);
  }
  Bytes out;
  // A cut one byte inside the first block leaves no whole block, so the result is empty while
  // Decrypt still succeeds.
  ASSERT_TRUE(crypto.Decrypt(Bytes(full.begin(), full.begin() + 6 + 2 + cells - 1), out));
  EXPECT_TRUE(out.empty());
}

TEST(CryptoKey, SchedulesOfShortAndLongKeys) {
  const std::uint8_t mask = 0x5A;
  const Bytes short_key = {1, 2, 3};
  // A short key is copied, then repeated with each repeat XORed with the mask: with {1,2,3} and
  // 0x5A, entry 3 is 1^0x5A=0x5B and entry 4 is 2^0x5A=0x58.
  const auto s = CCrypto::KeySchedule(short_key, mask);
  for (int i = 0; i < CCrypto::kScheduleSize; ++i)
    ASSERT_EQ(s[i], i < 3 ? short_key[i] : (short_key[i % 3] ^ mask)) << i;

  Bytes long_key = RandomBytes(120, 9);
  const auto l = CCrypto::KeySchedule(long_key, mask);
  // A key at least as long as the schedule is cut to its first kScheduleSize bytes.
  EXPECT_TRUE(std::equal(l.begin(), l.end(), long_key.begin()));

  // No key bytes at all: the mask alone, never a division by zero.
  const auto e = CCrypto::KeySchedule({}, mask);
  for (auto b : e) ASSERT_EQ(b, mask);
}

TEST(CryptoKey, ShortAndLongPasswordsRoundTrip) {
  const Bytes plain = RandomBytes(3000, 4);
  const std::u16string long_a(100, u'a');
  for (const std::u16string& password : {std::u16string(u"abc"), long_a + u"12345678901234567890"}) {
    CCrypto crypto;
    // The password replaces the built-in key for this object only.
    ASSERT_TRUE(crypto.SetKey(password, false));
    Bytes out, back;
    crypto.EncryptSeeded(plain, 1, out);
    ASSERT_TRUE(crypto.Decrypt(out, back));
    EXPECT_EQ(back, plain);
    // The built-in key does not open it.
    CCrypto builtin;
    // Decrypt's return value is not checked; the bytes need only differ from the plain text.
    builtin.Decrypt(out, back);
    EXPECT_NE(back, plain);
  }
  // Only the first 100 bytes of a 120-byte key count.
  CCrypto a, b;
  a.SetKey(long_a + u"12345678901234567890", false);
  b.SetKey(long_a + u"ABCDEFGHIJKLMNOPQRST", false);
  Bytes out_a, out_b;
  a.EncryptSeeded(plain, 1, out_a);
  b.EncryptSeeded(plain, 1, out_b);
  // The same seed and the same first 100 characters give identical output.
  EXPECT_EQ(out_a, out_b);
}

TEST(CryptoKey, EmptyPasswordIsRefusedAndKeepsTheKey) {
  const Bytes plain = RandomBytes(500, 6);
  CCrypto keyed, builtin;
  // Both flags refuse the empty password and the object keeps the built-in key, so its output
  // matches an untouched CCrypto.
  EXPECT_FALSE(keyed.SetKey(u"", true));
  EXPECT_FALSE(keyed.SetKey(u"", false));
  Bytes a, b;
  keyed.EncryptSeeded(plain, 1, a);
  builtin.EncryptSeeded(plain, 1, b);
  EXPECT_EQ(a, b);
}

TEST(CryptoKey, UnicodeTitlesKeyWithTwoBytesPerCharacter) {
  const struct {
    std::u16string text;
    bool unicode;
    Bytes bytes;
  } cases[] = {
      {u"p\u00e9\u20ac", false, {0x70, 0xE9, 0x80}},
      {u"p\u00e9\u20ac", true, {0x70, 0x00, 0xE9, 0x00, 0xAC, 0x20}},
      {u"\u4e2d", false, {'?'}},
      {u"\u4e2d", true, {0x2D, 0x4E}},
  };
  // Without the flag, each character becomes one byte of a single-byte code page: U+00E9 stays
  // 0xE9, U+20AC becomes 0x80 and an unmapped character becomes '?'. With the flag, each character
  // becomes its two UTF-16 bytes, low byte first.
  for (const auto& c : cases) EXPECT_EQ(CCrypto::KeyBytes(c.text, c.unicode), c.bytes);

  const Bytes plain = RandomBytes(700, 8);
  CCrypto qzu, qzt;
  qzu.SetKey(u"secret", true);
  qzt.SetKey(u"secret", false);
  Bytes out, back;
  qzu.EncryptSeeded(plain, 1, out);
  qzt.Decrypt(out, back);
  EXPECT_NE(back, plain);
  qzu.Decrypt(out, back);
  EXPECT_EQ(back, plain);
}

TEST(CryptoKey, BuiltinKeyIsRecognisedExactly) {
  const std::string& key = GetCryptoSettings().builtin_key;
  Bytes bytes(key.begin(), key.end());
  EXPECT_TRUE(CCrypto::IsBuiltinKey(bytes));
  bytes.push_back(0);
  // The key must match in length as well as in content.
  EXPECT_FALSE(CCrypto::IsBuiltinKey(bytes));  // a terminator is not part of the key
  bytes.pop_back();
  // Flipping one bit of the last byte makes it a different key.
  bytes[7] ^= 0x20;
  EXPECT_FALSE(CCrypto::IsBuiltinKey(bytes));
  EXPECT_FALSE(CCrypto::IsBuiltinKey({}));
}

class CryptoFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "marivel-crypto-XXXXXX").string();
    // mkdtemp replaces the Xs in place with a unique name and creates the folder, so each test
    // gets its own.
    folder_ = ::mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const char* name) const { return (folder_ / name).string(); }
  static void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  static Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Counts the folder's entries, showing that no stray or temporary file is left.
  std::size_t FileCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  fs::path folder_;
};

TEST_F(CryptoFile, EnciphersWithTheBuiltinKey) {
  const Bytes plain = RandomBytes(20000, 10);
  Write(Path("plain"), plain);
  // out holds 50 stale bytes; the successful decrypt below shows they were replaced.
  Write(Path("out"), Bytes(50, 'x'));  // truncated by the new contents
  CCrypto crypto;
  ASSERT_TRUE(crypto.EncryptFile(Path("plain"), Path("out")));
  Bytes back;
  ASSERT_TRUE(CCrypto().Decrypt(Read(Path("out")), back));
  EXPECT_EQ(back, plain);
  // Only plain and out exist.
  EXPECT_EQ(FileCount(), 2u);
}

TEST_F(CryptoFile, InPlace) {
  const Bytes plain = RandomBytes(100, 11);
  Write(Path("data"), plain);
  // Input and output may be the same path, and the result still deciphers to the original.
  ASSERT_TRUE(CCrypto().EncryptFile(Path("data"), Path("data")));
  Bytes back;
  ASSERT_TRUE(CCrypto().Decrypt(Read(Path("data")), back));
  EXPECT_EQ(back, plain);
}

TEST_F(CryptoFile, FailsWhenAFileCannotBeOpened) {
  Write(Path("plain"), Bytes(10, 1));
  CCrypto crypto;
  EXPECT_FALSE(crypto.EncryptFile(Path("missing"), Path("out")));
  // A missing input must not create the output file.
  EXPECT_FALSE(fs::exists(Path("out")));
  EXPECT_FALSE(crypto.EncryptFile(Path("plain"), Path("no-such-folder/out")));
  // The missing output folder is not created either, so only plain remains.
  EXPECT_EQ(FileCount(), 1u);
}

TEST_F(CryptoFile, FailedWriteLeavesEveryFileAsItWas) {
  const Bytes plain = RandomBytes(30000, 12);
  const Bytes old_out(40, 'o');
  Write(Path("plain"), plain);
  Write(Path("out"), old_out);

  // A file size limit makes the write fail part-way, as a full disk would.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // 4096 bytes is well below the enciphered size of 30000 plain bytes, so the write stops
  // part-way.
  small.rlim_cur = 4096;
  // With SIGXFSZ ignored, writing past the limit fails with an error instead of ending the
  // process.
  auto* previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  CCrypto crypto;
  const bool to_other = crypto.EncryptFile(Path("plain"), Path("out"));
  const bool in_place = crypto.EncryptFile(Path("plain"), Path("plain"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);

  // Limits are restored before these checks, so later file writes are not affected.
  EXPECT_FALSE(to_other);
  EXPECT_FALSE(in_place);
  // Failed writes leave both the existing output and the in-place input unchanged.
  EXPECT_EQ(Read(Path("out")), old_out);
  EXPECT_EQ(Read(Path("plain")), plain);
  EXPECT_EQ(FileCount(), 2u);  // no temporary file left behind
}

}  // namespace

}  // namespace crypto_test
