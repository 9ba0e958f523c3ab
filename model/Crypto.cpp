/*
 * Enciphers by cutting the input into blocks of a shape chosen from its size, filling the last
 * block with bytes copied from random cells, scrambling each block and writing its plain-byte
 * count before it. Decrypt reads the shape back from the header and undoes each block in turn.
 * Both directions build the same 100-byte schedule from key_ and the shared mask, so a buffer
 * deciphers only under the same key and settings. random_ serves only the filler.
 */
#include "model/Crypto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/CodePage.h"
#include "model/CryptoSettings.h"
#include "model/FileWrite.h"
#include "platform/win/Clock.h"

namespace {

constexpr int kRounds = 10;
constexpr int kMaxSide = 100;
constexpr std::size_t kHeaderSize = 6;

// A block matrix, stored row by row as it is written: cell (c, r) is at r * C + c.
struct Shape {
  int columns;
  int rows;
  int Cells() const { return columns * rows; }
};

// Walks column by column, adding step to a running byte, so the k-th cell in that order is XORed
// with (k + 1) x step mod 256 (step 3 gives 3, 6, 9, ...). A second pass restores the block.
void XorPass(std::vector<std::uint8_t>& m, Shape s, std::uint8_t step) {
  std::uint8_t v = 0;
  for (int c = 0; c < s.columns; ++c)
    for (int r = 0; r < s.rows; ++r) {
      v = static_cast<std::uint8_t>(v + step);
      m[r * s.columns + c] ^= v;
    }
}

// A round rotates each column by its schedule byte, mixes odd rows with the row above, then
// rotates each row; round 0 ends with XorPass.
void Scramble(std::vector<std::uint8_t>& m, std::vector<std::uint8_t>& t, Shape s,
              const CCrypto::KeyScheduleBytes& schedule, std::uint8_t step) {
  const int C = s.columns, R = s.rows;
  for (int round = 0; round < kRounds; ++round) {
    for (int c = 0; c < C; ++c)
      for (int r = 0; r < R; ++r) t[r * C + c] = m[((schedule[c] + r) % R) * C + c];
    // Only odd rows change, each from the untouched even row above plus 1 mod 256, so Unscramble
    // can subtract 1 and XOR the same row back.
    for (int r = 1; r < R; r += 2)
      for (int c = 0; c < C; ++c) t[r * C + c] = static_cast<std::uint8_t>((t[(r - 1) * C + c] ^ t[r * C + c]) + 1);
    for (int r = 0; r < R; ++r) {
      // Row r shifts left by r mod (C - 1) + 1 cells, between 1 and C - 1; C must be at least 2 or
      // the modulo divides by zero.
      const int a = r % (C - 1);
      for (int c = 0; c < C; ++c) m[r * C + c] = t[r * C + (a + c + 1) % C];
    }
    if (round == 0) XorPass(m, s, step);
  }
}

// Runs Scramble's steps backwards in each round, and starts the last round with the XorPass that
// Scramble applied at the end of its first.
void Unscramble(std::vector<std::uint8_t>& m, std::vector<std::uint8_t>& t, Shape s,
                const CCrypto::KeyScheduleBytes& schedule, std::uint8_t step) {
  const int C = s.columns, R = s.rows;
  for (int round = 0; round < kRounds; ++round) {
    if (round == kRounds - 1) XorPass(m, s, step);
    for (int r = 0; r < R; ++r) {
      const int a = r % (C - 1);
      for (int x = 0; x < C; ++x) t[r * C + x] = m[r * C + (x + C - a - 1) % C];
    }
    for (int r = 1; r < R; r += 2)
      for (int c = 0; c < C; ++c) t[r * C + c] = static_cast<std::uint8_t>((t[r * C + c] - 1) ^ t[(r - 1) * C + c]);
    for (int c = 0; c < C; ++c)
      for (int r = 0; r < R; ++r) m[((schedule[c] + r) % R) * C + c] = t[r * C + c];
  }
}

// The block shape for `n` plain bytes: near-square blocks of about n bytes (at most 10000
// cells), narrowed for large inputs so that the last block carries little filler.
Shape ShapeFor(std::size_t n) {
  std::size_t work = n < 10000 ? n : n / (n / 10000 + 1) + 1;
  // Inputs under 450 bytes all get the shape for 450: k = 22, giving 32 columns and 450 / 32 + 1 =
  // 15 rows, one block of 480 cells.
  if (n < 450) work = 450;
  std::size_t k = 1;
  while (k * k < work) ++k;
  const std::size_t columns = std::min<std::size_t>(k + 10, kMaxSide);
  const std::size_t rows = std::min<std::size_t>(work / columns + 1, kMaxSide);
  Shape s{static_cast<int>(columns), static_cast<int>(rows)};
  if (n >= static_cast<std::size_t>(s.Cells())) {
    // While the last block would be at most three quarters full, both sides shrink by one. For
    // example, n = 500000 starts at 100 x 99 with 5000 bytes in the last block and stops at 96 x
    // 95 with 7520. Columns never drop below 2.
    while (static_cast<std::size_t>(3 * s.Cells() / 4) >= (n - 1) % s.Cells() && s.columns > 2 && s.rows > 1) {
      --s.columns;
      --s.rows;
      if (s.columns < 50 || n < static_cast<std::size_t>(s.Cells())) break;
    }
  }
  return s;
}

void PutInt16(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// Sign-extends, so a value of 0x8000 or more comes back negative; Decrypt rejects such a shape and
// keeps nothing for such a count.
int GetInt16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

// With a factor of 60, 12:34:56 gives 34 x 60 + 56 = 2096; the hour takes no part.
std::uint32_t FillerSeedFromLocalTime() {
  const platform::LocalDateTime local = platform::GetClock().LocalNow();
  return static_cast<std::uint32_t>(local.minute) * GetCryptoSettings().filler_seed_minute_factor +
         static_cast<std::uint32_t>(local.second);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes.clear();
  std::uint8_t chunk[65536];
  bool ok = true;
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) ok = false;
    if (got <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
  return ok;
}

}  // namespace

CCrypto::CCrypto() {
  const std::string& builtin = GetCryptoSettings().builtin_key;
  key_.assign(builtin.begin(), builtin.end());
  random_.seed(static_cast<std::uint32_t>(platform::GetClock().NowMs()));
}

CCrypto::~CCrypto() { WipeKey(); }

// explicit_bzero zeroes the bytes in a way the compiler may not drop, before clear() empties the
// vector.
void CCrypto::WipeKey() {
  if (!key_.empty()) explicit_bzero(key_.data(), key_.size());
  key_.clear();
}

// In the UTF-16 mode each unit gives its low byte, then its high byte, so u"Ab" gives 41 00 62 00.
std::vector<std::uint8_t> CCrypto::KeyBytes(std::u16string_view text, bool unicode_title) {
  std::vector<std::uint8_t> bytes;
  if (unicode_title) {
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
      bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
  } else {
    const std::string ansi = WideToAnsi(text);
    bytes.assign(ansi.begin(), ansi.end());
  }
  return bytes;
}

bool CCrypto::SetKey(std::u16string_view text, bool unicode_title) {
  std::vector<std::uint8_t> bytes = KeyBytes(text, unicode_title);
  if (bytes.empty()) return false;
  WipeKey();
  key_ = std::move(bytes);
  return true;
}

CCrypto::KeyScheduleBytes CCrypto::KeySchedule(std::span<const std::uint8_t> key, std::uint8_t mask) {
  KeyScheduleBytes schedule{};
  const std::size_t k = std::min<std::size_t>(key.size(), kScheduleSize);
  std::copy_n(key.begin(), k, schedule.begin());
  // Positions past the key repeat the key's own bytes XORed with mask: key a b c gives a b c a^m
  // b^m c^m a^m ....
  for (std::size_t i = k; i < kScheduleSize; ++i)
    schedule[i] = static_cast<std::uint8_t>((k == 0 ? 0 : schedule[i % k]) ^ mask);
  return schedule;
}

bool CCrypto::IsBuiltinKey(std::span<const std::uint8_t> bytes) {
  const std::string& builtin = GetCryptoSettings().builtin_key;
  return bytes.size() == builtin.size() &&
         std::equal(bytes.begin(), bytes.end(), builtin.begin(),
                    [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

bool CCrypto::Encrypt(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) {
  return EncryptSeeded(in, FillerSeedFromLocalTime(), out);
}

bool CCrypto::EncryptSeeded(std::span<const std::uint8_t> in, std::uint32_t filler_seed,
                            std::vector<std::uint8_t>& out) {
  const CryptoSettings& settings = GetCryptoSettings();
  random_.seed(filler_seed);
  const std::size_t n = in.size();
  const Shape shape = ShapeFor(n);
  const std::size_t cells = static_cast<std::size_t>(shape.Cells());
  out.clear();
  out.reserve(kHeaderSize + (n / cells + 1) * (cells + 2));
  out.push_back('K');
  out.push_back('V');
  PutInt16(out, shape.columns);
  PutInt16(out, shape.rows);

  KeyScheduleBytes schedule = KeySchedule(key_, settings.key_extension_mask);
  std::vector<std::uint8_t> m(cells, 0), t(cells, 0);
  // An empty input writes only the 6-byte header, which Decrypt turns back into an empty buffer.
  for (std::size_t pos = 0; pos < n;) {
    const std::size_t count = std::min(cells, n - pos);
    std::copy_n(in.begin() + pos, count, m.begin());
    for (std::size_t i = count; i < cells; ++i) {
      // Each filler byte copies a randomly chosen cell of the matrix as it stands at that moment.
      const int c = static_cast<int>(random_() % shape.columns);
      const int r = static_cast<int>(random_() % shape.rows);
      m[i] = m[r * shape.columns + c];
    }
    Scramble(m, t, shape, schedule, settings.xor_pass_step);
    PutInt16(out, static_cast<int>(count));
    out.insert(out.end(), m.begin(), m.end());
    pos += count;
  }
  explicit_bzero(schedule.data(), schedule.size());
  return true;
}

bool CCrypto::Decrypt(std::span<const std::uint8_t> in, std::vector<std::uint8_t>& out) const {
  out.clear();
  const std::size_t n = in.size();
  if (n <= 5 || in[0] != 'K' || in[1] != 'V') return false;
  const Shape shape{GetInt16(&in[2]), GetInt16(&in[4])};
  // Columns below 2 would make the row rotation divide by zero, and ShapeFor never gives a side
  // above 100.
  if (shape.columns < 2 || shape.columns > kMaxSide || shape.rows < 1 || shape.rows > kMaxSide) return false;
  const std::size_t cells = static_cast<std::size_t>(shape.Cells());

  const CryptoSettings& settings = GetCryptoSettings();
  KeyScheduleBytes schedule = KeySchedule(key_, settings.key_extension_mask);
  std::vector<std::uint8_t> m(cells), t(cells);
  std::size_t pos = kHeaderSize;
  // Two or fewer trailing bytes cannot hold a count and a block, so they are dropped.
  while (n - pos > 2) {
    const int v = GetInt16(&in[pos]);
    pos += 2;
    if (n - pos < cells) break;  // cut inside this block: keep the blocks before it
    std::copy_n(in.begin() + pos, cells, m.begin());
    pos += cells;
    Unscramble(m, t, shape, schedule, settings.xor_pass_step);
    // A negative count keeps nothing and a count above the block size keeps the whole block, so
    // out never outgrows in.
    const std::size_t keep = std::min<std::size_t>(static_cast<std::size_t>(std::max(v, 0)), cells);
    out.insert(out.end(), m.begin(), m.begin() + keep);
  }
  explicit_bzero(schedule.data(), schedule.size());
  return true;
}

bool CCrypto::EncryptFile(const std::string& source, const std::string& destination) {
  std::vector<std::uint8_t> plain;
  if (!ReadWholeFile(source, plain)) return false;
  std::vector<std::uint8_t> enciphered;
  // Encrypt always returns true, so the result rests on the read and the replace.
  Encrypt(plain, enciphered);
  return ReplaceFileContents(destination, enciphered);
}
