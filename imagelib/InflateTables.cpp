// Canonical Huffman codes (RFC 1951 3.2.2) turned into two-level lookup tables.
#include "InflateTables.h"

#include <algorithm>
#include <array>

namespace imagelib {
namespace {

// Base lengths for symbols 257-285 and, below, their extra bit counts: symbol 265 is index 8, base
// 11 with 1 extra bit, so lengths 11-12; symbol 285 is exactly 258.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                        33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// What each symbol decodes to, without its code length. Literal/length symbols 286 and 287
// and distance symbols 30 and 31 stay empty: they never occur in valid data.
constexpr std::array<uint32_t, 288> MakeLiteralEntries() {
  // Code lengths are left at zero here; BuildTable ORs each symbol's length (or remaining length)
  // into bits 0-7.
  std::array<uint32_t, 288> e{};
  for (uint32_t s = 0; s < 256; ++s) e[s] = kEntryLiteral | (s << 16);
  e[256] = kEntryEnd;
  for (uint32_t i = 0; i < 29; ++i)
    e[257 + i] = kEntryBase | (uint32_t{kLengthExtra[i]} << 8) | (uint32_t{kLengthBase[i]} << 16);
  return e;
}

constexpr std::array<uint32_t, 32> MakeDistanceEntries() {
  std::array<uint32_t, 32> e{};
  for (uint32_t i = 0; i < 30; ++i)
    e[i] = kEntryBase | (uint32_t{kDistanceExtra[i]} << 8) | (uint32_t{kDistanceBase[i]} << 16);
  return e;
}

constexpr std::array<uint32_t, 19> MakeCodeLengthEntries() {
  std::array<uint32_t, 19> e{};
  for (uint32_t s = 0; s < 19; ++s) e[s] = kEntryLiteral | (s << 16);
  return e;
}

constexpr auto kLiteralEntries = MakeLiteralEntries();
constexpr auto kDistanceEntries = MakeDistanceEntries();
constexpr auto kCodeLengthEntries = MakeCodeLengthEntries();

// Deflate sends Huffman codes most significant bit first while tables are indexed by bits taken
// least significant first, so codes are stored reversed: Reverse(0b110, 3) is 0b011.
unsigned Reverse(unsigned code, unsigned length) {
  unsigned r = 0;
  for (unsigned i = 0; i < length; ++i, code >>= 1) r = (r << 1) | (code & 1);
  return r;
}

bool BuildTable(const uint8_t* lengths, unsigned count, const uint32_t* entries, unsigned primary_bits,
                bool allow_incomplete, uint32_t* table, size_t table_size) {
  unsigned per_length[16] = {};
  // Every length must be 0-15, since per_length has 16 slots.
  for (unsigned s = 0; s < count; ++s) ++per_length[lengths[s]];
  // Unused symbols (length 0) must not count as codes.
  per_length[0] = 0;
  // left is the number of unassigned codes at the current length; it doubles per length. Lengths
  // {1,1,1} give 2-3 = -1 at length 1, so the code is rejected.
  int left = 1;
  unsigned codes = 0;
  for (unsigned len = 1; len <= 15; ++len) {
    left = left * 2 - static_cast<int>(per_length[len]);
    if (left < 0) return false;  // over-subscribed
    codes += per_length[len];
  }
  // Only an empty code or a single one-bit code may leave codes unused, and only where the caller
  // allows it.
  if (left > 0 && !(allow_incomplete && (codes == 0 || (codes == 1 && per_length[1] == 1)))) return false;

  unsigned next[16] = {};
  for (unsigned len = 1, code = 0; len <= 15; ++len) {
    // First canonical code of each length. For the fixed literal code, next[7]=0,
    // next[8]=(0+24)<<1=48 and next[9]=(48+152)<<1=400.
    code = (code + per_length[len - 1]) << 1;
    next[len] = code;
  }
  const unsigned primary = 1u << primary_bits;
  const unsigned mask = primary - 1;
  // Second-level slots need no clearing: under a complete code, every slot of each subtable is
  // covered by some code.
  std::fill(table, table + primary, 0u);

  // Codes longer than the first-level index share a second-level table per first-level
  // prefix, wide enough for the longest of them.
  uint16_t reversed[288];
  // Sized for the widest first level, so primary_bits must not exceed kLiteralBits; count must not
  // exceed 288 for reversed.
  uint8_t longest[1u << kLiteralBits] = {};
  for (unsigned s = 0; s < count; ++s) {
    unsigned len = lengths[s];
    if (len == 0) continue;
    // Consecutive codes go to symbols of the same length in symbol order, as canonical Huffman
    // requires.
    reversed[s] = static_cast<uint16_t>(Reverse(next[len]++, len));
    if (len > primary_bits)
      longest[reversed[s] & mask] = std::max<uint8_t>(longest[reversed[s] & mask], static_cast<uint8_t>(len));
  }
  // Subtables are packed after the first level. Each link entry records the primary bits consumed,
  // the subtable width and its start.
  size_t free = primary;
  for (unsigned p = 0; p < primary; ++p) {
    if (longest[p] == 0) continue;
    unsigned bits = longest[p] - primary_bits;
    if (free + (size_t{1} << bits) > table_size) return false;
    table[p] = kEntrySubtable | (bits << 8) | (static_cast<uint32_t>(free) << 16) | primary_bits;
    free += size_t{1} << bits;
  }

  for (unsigned s = 0; s < count; ++s) {
    unsigned len = lengths[s];
    if (len == 0) continue;
    unsigned code = reversed[s];
    if (len <= primary_bits) {
      uint32_t entry = entries[s] | len;
      // A code shorter than the index fills every slot whose low len bits match it: a 7-bit code
      // under a 10-bit index takes 8 slots.
      for (unsigned k = code; k < primary; k += 1u << len) table[k] = entry;
    } else {
      uint32_t sub = table[code & mask];
      unsigned bits = EntryExtra(sub);
      uint32_t* second = table + (sub >> 16);
      uint32_t entry = entries[s] | (len - primary_bits);
      // The subtable is indexed by the bits after the first level, and its entries record only the
      // bits still left to consume.
      for (unsigned k = code >> primary_bits; k < (1u << bits); k += 1u << (len - primary_bits)) second[k] = entry;
    }
  }
  return true;
}

// Joins each first-level literal entry with the literal that follows it where both codes fit
// the index together: the entry at the index shifted by the first code decides the second,
// since codes no longer than the remaining bits are repeated for every value of the rest.
void PairLiterals(uint32_t* table) {
  constexpr unsigned kPrimary = 1u << kLiteralBits;
  // Pairs are read from this copy so that a second literal is always a single entry, never one
  // already paired.
  uint32_t single[kPrimary];
  std::copy(table, table + kPrimary, single);
  for (unsigned index = 0; index < kPrimary; ++index) {
    const uint32_t first = single[index];
    if ((first & 0xf000) != kEntryLiteral) continue;
    const unsigned first_length = EntryLength(first);
    const uint32_t second = single[index >> first_length];
    if ((second & 0xf000) != kEntryLiteral || first_length + EntryLength(second) > kLiteralBits) continue;
    // Only the first byte survives the shift, since a literal's value is below 256.
    table[index] = kEntryLiteral | (first >> 16 << 16) | (second >> 16 << 24) | (first_length << 8) |
                   (first_length + EntryLength(second));
  }
}

FixedTables MakeFixedTables() {
  FixedTables t{};
  uint8_t lengths[288];
  std::fill(lengths, lengths + 144, 8);
  std::fill(lengths + 144, lengths + 256, 9);
  std::fill(lengths + 256, lengths + 280, 7);
  // Symbols 286 and 287 get codes so the fixed code is complete; their entries stay empty.
  std::fill(lengths + 280, lengths + 288, 8);
  // Results are not checked: fixed codes are complete and at most 9 bits, so no subtables are
  // needed. No literal pairing is done here.
  BuildTable(lengths, 288, kLiteralEntries.data(), kLiteralBits, false, t.lit, std::size(t.lit));
  std::fill(lengths, lengths + 32, 5);
  BuildTable(lengths, 32, kDistanceEntries.data(), kDistanceBits, false, t.dist, std::size(t.dist));
  return t;
}

}  // namespace

bool BuildCodeLengthTable(const uint8_t* lengths, uint32_t* table) {
  // Code-length codes are at most 7 bits, so this table never needs a second level.
  return BuildTable(lengths, 19, kCodeLengthEntries.data(), kCodeLengthBits, false, table, kCodeLengthTableSize);
}

bool BuildLiteralTable(const uint8_t* lengths, unsigned count, uint32_t* table) {
  if (!BuildTable(lengths, count, kLiteralEntries.data(), kLiteralBits, true, table, kLiteralTableSize)) return false;
  PairLiterals(table);
  return true;
}

bool BuildDistanceTable(const uint8_t* lengths, unsigned count, uint32_t* table) {
  return BuildTable(lengths, count, kDistanceEntries.data(), kDistanceBits, true, table, kDistanceTableSize);
}

const FixedTables& GetFixedTables() {
  // Built on the first call; C++ runs this initialisation once even with concurrent callers.
  static const FixedTables tables = MakeFixedTables();
  return tables;
}

}  // namespace imagelib
