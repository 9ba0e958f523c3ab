// Inflate: a decoder for zlib streams (RFC 1950) and raw deflate data (RFC 1951).
// The zlib header's method is checked; its check bits and the Adler-32 trailer are not.
#ifndef IMAGELIB_INFLATE_H
#define IMAGELIB_INFLATE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace imagelib {

// The image library's answer when compressed image data cannot be inflated.
inline constexpr int kInflateFailed = 1905;

enum class InflateStatus : uint8_t {
  Ok,
  Truncated,        // the data end before the final block does
  BadHeader,        // zlib header: not deflate, or a preset dictionary is asked for
  BadBlockType,     // block type 3
  BadStoredLength,  // stored block whose NLEN is not the complement of LEN
  BadCodeLengths,   // dynamic header: too many codes, a bad repeat, no end-of-block code
  BadCode,          // a Huffman code that is over-subscribed or incomplete
  BadSymbol,        // an unused code, a length symbol 286/287 or a distance symbol 30/31
  BadDistance,      // a distance reaching before the first byte produced
  OutputLimit,      // the output would grow beyond the caller's maximum
};

struct InflateResult {
  InflateStatus status = InflateStatus::Ok;
  size_t consumed = 0;  // input bytes up to the end of the final block (or the failure)
  size_t produced = 0;  // output bytes delivered

  bool Ok() const { return status == InflateStatus::Ok; }
  // 0 on success, else kInflateFailed.
  int Code() const { return Ok() ? 0 : kInflateFailed; }
};

// Receives the output in order, in pieces of any size up to a few hundred kilobytes (never
// empty), so a reader can unfilter rows as they come without holding the whole output. The
// bytes are only valid during the call. On failure the pieces delivered before it stay
// delivered; they are the correct start of the output, except that the last few bytes before a
// Truncated result may come from reading past the end of the input.
class InflateSink {
 public:
  virtual ~InflateSink() = default;
  virtual void Write(std::span<const uint8_t> bytes) = 0;
};

// Inflates the whole input into `out` (replacing its contents); at most `max_out` bytes are
// produced, beyond that the result is OutputLimit. On failure `out` keeps what was produced, as
// a sink would have received it.
InflateResult InflateZlib(std::span<const uint8_t> in, std::vector<uint8_t>& out, size_t max_out);
InflateResult InflateRaw(std::span<const uint8_t> in, std::vector<uint8_t>& out, size_t max_out);

// The same, handing the output to `sink` as it is produced, through a working buffer of about
// 300 KB whatever the size of the output; `max_out` then bounds the work, not the memory.
InflateResult InflateZlib(std::span<const uint8_t> in, InflateSink& sink, size_t max_out);
InflateResult InflateRaw(std::span<const uint8_t> in, InflateSink& sink, size_t max_out);
// A zlib stream given in pieces (a PNG's data chunks where they lie in the file) decodes as the
// pieces joined would; `consumed` counts bytes of the joined input.
InflateResult InflateZlib(std::span<const std::span<const uint8_t>> pieces, InflateSink& sink, size_t max_out);

}  // namespace imagelib

#endif
