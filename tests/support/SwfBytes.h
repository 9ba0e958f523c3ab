#pragma once
// Small Flash movies for tests, written from the SWF file format: the fixed header, the frame
// rectangle as bit fields, frame rate and count, an optional SetBackgroundColor tag, the tags of
// each frame followed by its ShowFrame, and End. "CWS" movies compress everything after the
// first 8 bytes with zlib; "ZWS" movies with LZMA, after the compressed length and the LZMA
// properties. The tag and action writers below make movies that a Flash runtime can play:
// solid rectangles placed and moved over frames, frame labels, and ActionScript 2 actions
// (stop, fscommand, loadMovieNum, ExternalInterface calls and callbacks).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace swfbytes {

using Bytes = std::vector<std::uint8_t>;

struct Movie {
  bool compressed = false;
  bool lzma = false;  // "ZWS" (over `compressed`)
  std::uint8_t version = 10;
  std::int32_t x_min = 0, x_max = 11000, y_min = 0, y_max = 8000;  // twips
  int field_bits = 0;                                              // 0: the fewest that fit
  std::uint16_t rate = 12 << 8;                                    // 8.8 fixed point
  std::uint16_t frame_count = 24;
  std::optional<std::uint32_t> background = std::nullopt;  // 0xRRGGBB
  // The tags of each frame (the first entry for frame 1), each followed by a ShowFrame; frames
  // past the list's end are empty.
  std::vector<Bytes> frames = {};
};

Bytes WriteSwf(const Movie& movie);

// Tags (header and body), in twips where they place things.
Bytes FileAttributesTag();
// A solid rectangle of `width` x `height` twips at the shape's origin.
Bytes DefineRectTag(std::uint16_t id, std::int32_t width, std::int32_t height, std::uint32_t rgb);
// Places the character `id` at a depth (a new character when id is given, else a move).
Bytes PlaceTag(std::uint16_t depth, std::optional<std::uint16_t> id, std::int32_t x, std::int32_t y);
Bytes FrameLabelTag(const std::string& label);
Bytes DoActionTag(const Bytes& actions);
// DefineBinaryData: `size` zero bytes under the character `id`, which no frame shows (bulk for
// a large movie).
Bytes BinaryDataTag(std::uint16_t id, std::size_t size);
// A list of tags as one frame's bytes.
Bytes Join(const std::vector<Bytes>& tags);

// ActionScript 2 actions; Bytes() gives the list with its closing ActionEnd.
class Actions {
 public:
  Actions& Stop();
  Actions& Play();
  // fscommand(command, args), as the compiler writes it: getURL("FSCommand:" + command, args).
  Actions& FsCommand(const std::string& command, const std::string& args);
  // loadMovieNum(url, level) with a constant address, as the compiler writes it:
  // getURL(url, "_level" + level).
  Actions& LoadMovieNum(const std::string& url, int level);
  // flash.external.ExternalInterface.call(function, argument).
  Actions& ExternalCall(const std::string& function, const std::string& argument);
  // flash.external.ExternalInterface.addCallback(name, null, function(a) { return prefix + a; }).
  Actions& AddEchoCallback(const std::string& name, const std::string& prefix);
  Bytes Take();

 private:
  void PushStrings(const std::vector<std::string>& strings);
  void PushInt(std::int32_t value);
  void PushNull();
  // flash.external.ExternalInterface onto the stack.
  void PushExternalInterface();
  void Op(std::uint8_t code);
  void Op(std::uint8_t code, const Bytes& payload);

  Bytes bytes_;
};

}  // namespace swfbytes
