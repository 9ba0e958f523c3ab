#pragma once
// A movie that does not loop: the Flash runtime plays every movie's main timeline over and over,
// so a movie whose control has Loop off is handed over with a stop action added to its last
// frame, where the timeline then rests, and before it fscommand(kMovieEndCommand), by which
// the runtime learns when the movie has come to its end. Only movies that run ActionScript 1 and 2 (frame action
// tags) can be stopped this way; an ActionScript 3 movie, an LZMA-compressed ("ZWS") or a
// damaged one is left as it is, and so is one larger than kMaxSwfMovieBytes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/media/MovieBytes.h"

namespace platform {

// The fscommand that the last frame of a movie made to stop sends.
inline constexpr char kMovieEndCommand[] = "marivel-movie-end";

// The largest movie (inflated) that is rewritten.
inline constexpr std::uint32_t kMaxSwfMovieBytes = 256u * 1024 * 1024;
// The largest file such a movie can come in: a zlib stream of bytes that do not compress is a
// little longer than they are.
inline constexpr std::size_t kMaxSwfMovieFileBytes = std::size_t(kMaxSwfMovieBytes) + kMaxSwfMovieBytes / 1024;

// The movie ("FWS" or "CWS") as a plain "FWS" movie whose last frame stops, or nothing when it
// cannot be made so. The result is the only large buffer made: a compressed movie is inflated
// once to learn its length and once into the result. Nothing either when `cancelled` (looked at
// between pieces of inflating) turns true.
std::optional<MovieBytes> SwfStoppingAtEnd(std::span<const std::uint8_t> movie,
                                           const std::atomic<bool>* cancelled = nullptr);

// The whole file, or nothing when it cannot be read or holds more than `limit` bytes.
std::optional<MovieBytes> ReadSwfMovieFile(const std::string& path, std::size_t limit = kMaxSwfMovieFileBytes);

}  // namespace platform
