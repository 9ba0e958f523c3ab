#include "tests/support/SwfPadding.h"

#include <cstdlib>

namespace swfbytes {

Bytes PaddedSwf(Bytes movie, std::size_t size) {
  // The movie ends with its End tag (two zero bytes); a long tag of an unknown code goes before it.
  constexpr std::size_t kEnd = 2, kTagHeader = 6;
  constexpr int kUnknownTag = 1000;
  if (movie.size() < 8 + kEnd || movie[0] != 'F') std::abort();
  if (size < movie.size() + kTagHeader) return movie;
  const std::size_t body = size - movie.size() - kTagHeader;
  Bytes tag{std::uint8_t((kUnknownTag << 6 | 0x3F) & 0xFF), std::uint8_t(kUnknownTag >> 2)};
  for (int i = 0; i < 4; ++i) tag.push_back(std::uint8_t(body >> (8 * i)));
  tag.resize(kTagHeader + body, 0);
  movie.insert(movie.end() - kEnd, tag.begin(), tag.end());
  for (int i = 0; i < 4; ++i) movie[4 + i] = std::uint8_t(movie.size() >> (8 * i));
  return movie;
}

}  // namespace swfbytes
