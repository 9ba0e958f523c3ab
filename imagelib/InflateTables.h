// Decoding tables for the Huffman codes of deflate data (RFC 1951 3.2.2).
#ifndef IMAGELIB_INFLATETABLES_H
#define IMAGELIB_INFLATETABLES_H

#include <cstddef>
#include <cstdint>

namespace imagelib {

// A table is indexed by the next bits of the input (least significant first). An entry holds
// the number of bits its code takes (bits 0-7), the number of extra bits of a length or a
// distance (bits 8-11), flags (bits 12-15) and a value (bits 16-31): a literal byte, a length
// or distance base, or, for a code longer than the first-level index, where its second-level
// table starts (bits 8-11 then give that table's index width). An entry without flags is an
// unused code or a symbol that never occurs in valid data.
inline constexpr uint32_t kEntryLiteral = 0x1000;   // a literal byte, or a code-length symbol
inline constexpr uint32_t kEntryBase = 0x2000;      // a length or distance base with extra bits
inline constexpr uint32_t kEntryEnd = 0x4000;       // end of block
inline constexpr uint32_t kEntrySubtable = 0x8000;  // go on in the second-level table

// In a first-level literal table an entry may stand for two literals whose codes together fit
// the index: its value holds both bytes (the first in the low byte), its length both codes,
// and bits 8-11 the first code's length alone (0 in an entry of one literal).
inline constexpr unsigned EntryLength(uint32_t e) { return e & 0xff; }
inline constexpr unsigned EntryExtra(uint32_t e) { return (e >> 8) & 0xf; }

inline constexpr unsigned kLiteralBits = 10;
inline constexpr unsigned kDistanceBits = 8;
inline constexpr unsigned kCodeLengthBits = 7;
// First-level tables plus, at most, one full second-level table per symbol.
inline constexpr size_t kLiteralTableSize = (size_t{1} << kLiteralBits) + 288 * (size_t{1} << (15 - kLiteralBits));
inline constexpr size_t kDistanceTableSize = (size_t{1} << kDistanceBits) + 32 * (size_t{1} << (15 - kDistanceBits));
inline constexpr size_t kCodeLengthTableSize = size_t{1} << kCodeLengthBits;

struct HuffmanTables {
  uint32_t lit[kLiteralTableSize];
  uint32_t dist[kDistanceTableSize];
  uint32_t codes[kCodeLengthTableSize];
};

// Build the tables of a dynamic block from its code lengths. False when the code is
// over-subscribed or incomplete; a literal/length or distance code may be incomplete only
// when it has no codes or a single code of one bit (RFC 1951 3.2.7), as zlib accepts.
bool BuildCodeLengthTable(const uint8_t* lengths, uint32_t* table);
bool BuildLiteralTable(const uint8_t* lengths, unsigned count, uint32_t* table);
bool BuildDistanceTable(const uint8_t* lengths, unsigned count, uint32_t* table);

// The tables of the fixed codes (RFC 1951 3.2.6), built once.
struct FixedTables {
  uint32_t lit[size_t{1} << kLiteralBits];
  uint32_t dist[size_t{1} << kDistanceBits];
};
const FixedTables& GetFixedTables();

}  // namespace imagelib

#endif
