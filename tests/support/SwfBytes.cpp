/*
 * Writes Flash movies and their tags byte by byte for tests. BitWriter packs the bit fields of
 * rectangles, shape records and matrices, Le16 and Le32 write little-endian words, and Tag wraps
 * each body in a record header. WriteSwf lays out the frame rectangle, rate, count, optional
 * background, each frame's tags with a ShowFrame and the End tag. It then prefixes the signature,
 * version and uncompressed length, and packs the rest with zlib or LZMA when asked. Actions
 * gathers ActionScript 2 action bytes, and Take closes them with ActionEnd.
 */
#include "tests/support/SwfBytes.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace swfbytes {
namespace {

// Packs fields most significant bit first, starting a new zero byte whenever the count of written
// bits reaches a multiple of 8. Take therefore returns the last byte padded with zero bits, so
// byte-aligned fields can follow.
class BitWriter {
 public:
  // Writes the low `bits` bits of value from the highest down: Put(5, 3) on an empty writer gives
  // the byte 0xA0, the bits 101 and then five zero bits.
  void Put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= std::uint8_t(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
  int used_ = 0;
};

// The fewest bits that hold v as a signed field, b bits covering -2^(b-1) up to 2^(b-1)-1: 11000
// needs 15, and 0 or -1 need 1. The 64-bit shifts keep 2^31 from overflowing.
int BitsFor(std::int32_t v) {
  int bits = 1;
  while (v < -(std::int64_t(1) << (bits - 1)) || v >= (std::int64_t(1) << (bits - 1))) ++bits;
  return bits;
}

void Le16(Bytes& out, std::uint16_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

void Le32(Bytes& out, std::uint32_t v) {
  Le16(out, std::uint16_t(v));
  Le16(out, std::uint16_t(v >> 16));
}

// A tag in its short form, or in its long form when the body needs it.
void Tag(Bytes& out, int code, const Bytes& body) {
  // A body shorter than 63 bytes fits the six length bits: code 9 with three bytes gives 9<<6|3 =
  // 0x0243, written 43 02. Otherwise the length bits are all set and a 32-bit length follows.
  if (body.size() < 0x3F) {
    Le16(out, std::uint16_t(code << 6 | int(body.size())));
  } else {
    Le16(out, std::uint16_t(code << 6 | 0x3F));
    Le32(out, std::uint32_t(body.size()));
  }
  out.insert(out.end(), body.begin(), body.end());
}

Bytes TagBytes(int code, const Bytes& body) {
  Bytes out;
  Tag(out, code, body);
  return out;
}

void String(Bytes& out, const std::string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// Keeps only the low `bits` bits, so a negative value becomes its two's complement in that width:
// -3 in 4 bits gives 0xD. Thirty-two bits is handled apart because shifting 1u by 32 is undefined.
std::uint32_t Field(std::int32_t v, int bits) {
  return std::uint32_t(v) & (bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1));
}

}  // namespace

Bytes WriteSwf(const Movie& movie) {
  int bits = movie.field_bits;
  // With field_bits 0 the width is the widest BitsFor over the four edges. The defaults 0, 11000,
  // 0, 8000 give 15, so the rectangle takes 5 + 4 x 15 = 65 bits, nine bytes.
  if (bits == 0)
    for (std::int32_t v : {movie.x_min, movie.x_max, movie.y_min, movie.y_max}) bits = std::max(bits, BitsFor(v));
  BitWriter rect;
  rect.Put(std::uint32_t(bits), 5);
  for (std::int32_t v : {movie.x_min, movie.x_max, movie.y_min, movie.y_max}) rect.Put(Field(v, bits), bits);
  Bytes body = rect.Take();
  Le16(body, movie.rate);
  Le16(body, movie.frame_count);
  if (movie.background) {
    const std::uint32_t c = *movie.background;
    Tag(body, 9, {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
  }
  // Exactly frame_count ShowFrame tags (code 1) are written: entries of frames past frame_count
  // are dropped, and frames with no entry stay empty.
  for (std::size_t i = 0; i < movie.frame_count; ++i) {
    if (i < movie.frames.size()) body.insert(body.end(), movie.frames[i].begin(), movie.frames[i].end());
    Tag(body, 1, {});
  }
  Tag(body, 0, {});

  // The header's length is the whole movie uncompressed, 8 header bytes plus the body, whichever
  // signature is used.
  const std::uint32_t length = std::uint32_t(8 + body.size());
  Bytes out{std::uint8_t(movie.lzma ? 'Z' : movie.compressed ? 'C' : 'F'), 'W', 'S', movie.version};
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(length >> (8 * i)));
  if (movie.lzma) {
    // An .lzma stream (properties, 8 bytes of plain size, data with its end marker) without the
    // plain size, after the length of what follows the properties.
    lzma_options_lzma options;
    if (lzma_lzma_preset(&options, 6)) std::abort();
    options.dict_size = 64 * 1024;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK) std::abort();
    Bytes packed(body.size() + body.size() / 2 + 1024);
    stream.next_in = body.data();
    stream.avail_in = body.size();
    stream.next_out = packed.data();
    stream.avail_out = packed.size();
    if (lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END) std::abort();
    packed.resize(packed.size() - stream.avail_out);
    lzma_end(&stream);
    // The .lzma stream is 5 property bytes, 8 bytes of plain size and the data. The length written
    // counts only the data after those 13 bytes; then the properties are copied and the 8 size
    // bytes skipped.
    const std::uint32_t data_length = std::uint32_t(packed.size() - 13);
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(data_length >> (8 * i)));
    out.insert(out.end(), packed.begin(), packed.begin() + 5);
    out.insert(out.end(), packed.begin() + 13, packed.end());
    return out;
  }
  if (!movie.compressed) {
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  uLongf packed_size = compressBound(uLong(body.size()));
  Bytes packed(packed_size);
  if (compress(packed.data(), &packed_size, body.data(), uLong(body.size())) != Z_OK) std::abort();
  packed.resize(packed_size);
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

Bytes FileAttributesTag() { return TagBytes(69, {0, 0, 0, 0}); }

Bytes DefineRectTag(std::uint16_t id, std::int32_t width, std::int32_t height, std::uint32_t rgb) {
  Bytes body;
  Le16(body, id);
  const int rect_bits = std::max(BitsFor(width), BitsFor(height));
  BitWriter bounds;
  bounds.Put(std::uint32_t(rect_bits), 5);
  for (std::int32_t v : {0, width, 0, height}) bounds.Put(Field(v, rect_bits), rect_bits);
  const Bytes bounds_bytes = bounds.Take();
  body.insert(body.end(), bounds_bytes.begin(), bounds_bytes.end());
  // One solid fill style, no line styles.
  body.insert(body.end(), {1, 0x00, std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), 0});
  BitWriter shape;
  shape.Put(1, 4);  // fill style index bits
  shape.Put(0, 4);  // line style index bits
  // A style change selecting fill style 1, then the four sides clockwise from the origin.
  shape.Put(0b000100, 6);
  shape.Put(1, 1);
  // Straight edges store their width less 2 in four bits, so the width is at least 2 and must hold
  // each delta with either sign: width 100 gives 8 bits, stored as 6.
  const int edge_bits = std::max({BitsFor(width), BitsFor(height), BitsFor(-width), BitsFor(-height), 2});
  for (const auto& [vertical, delta] : {std::pair{false, width}, {true, height}, {false, -width}, {true, -height}}) {
    shape.Put(0b11, 2);  // an edge, straight
    shape.Put(std::uint32_t(edge_bits - 2), 4);
    shape.Put(0, 1);  // not a general line
    shape.Put(vertical ? 1 : 0, 1);
    shape.Put(Field(delta, edge_bits), edge_bits);
  }
  shape.Put(0, 6);  // end of shape
  const Bytes shape_bytes = shape.Take();
  body.insert(body.end(), shape_bytes.begin(), shape_bytes.end());
  return TagBytes(2, body);
}

Bytes PlaceTag(std::uint16_t depth, std::optional<std::uint16_t> id, std::int32_t x, std::int32_t y) {
  Bytes body{std::uint8_t(id ? 0x06 : 0x05)};  // a matrix, and a new character or a move
  Le16(body, depth);
  if (id) Le16(body, *id);
  const int bits = std::max(BitsFor(x), BitsFor(y));
  BitWriter matrix;
  matrix.Put(0, 2);  // no scale, no rotation
  matrix.Put(std::uint32_t(bits), 5);
  matrix.Put(Field(x, bits), bits);
  matrix.Put(Field(y, bits), bits);
  const Bytes matrix_bytes = matrix.Take();
  body.insert(body.end(), matrix_bytes.begin(), matrix_bytes.end());
  return TagBytes(26, body);
}

Bytes FrameLabelTag(const std::string& label) {
  Bytes body;
  String(body, label);
  return TagBytes(43, body);
}

Bytes DoActionTag(const Bytes& actions) { return TagBytes(12, actions); }

// DefineBinaryData (code 87) holds the id, four reserved zero bytes and `size` zero bytes. From
// size 57 on, the body reaches 63 bytes and the tag takes its long form.
Bytes BinaryDataTag(std::uint16_t id, std::size_t size) {
  Bytes body;
  Le16(body, id);
  Le32(body, 0);
  body.resize(body.size() + size);
  return TagBytes(87, body);
}

Bytes Join(const std::vector<Bytes>& tags) {
  Bytes out;
  for (const Bytes& tag : tags) out.insert(out.end(), tag.begin(), tag.end());
  return out;
}

void Actions::Op(std::uint8_t code) { bytes_.push_back(code); }

// Codes from 0x80 up carry a 16-bit length before their payload. This overload is used here for
// 0x83, 0x96 and 0x9B, the other for the one-byte actions.
void Actions::Op(std::uint8_t code, const Bytes& payload) {
  bytes_.push_back(code);
  Le16(bytes_, std::uint16_t(payload.size()));
  bytes_.insert(bytes_.end(), payload.begin(), payload.end());
}

// One ActionPush holds all the strings, each as type 0 and its text with a zero byte. They are
// pushed in list order, so the last ends on top.
void Actions::PushStrings(const std::vector<std::string>& strings) {
  Bytes payload;
  for (const std::string& text : strings) {
    payload.push_back(0);
    String(payload, text);
  }
  Op(0x96, payload);
}

void Actions::PushInt(std::int32_t value) {
  Bytes payload{7};
  Le32(payload, std::uint32_t(value));
  Op(0x96, payload);
}

void Actions::PushNull() { Op(0x96, {2}); }

void Actions::PushExternalInterface() {
  PushStrings({"flash"});
  Op(0x1C);  // GetVariable
  PushStrings({"external"});
  Op(0x4E);  // GetMember
  PushStrings({"ExternalInterface"});
  Op(0x4E);
}

Actions& Actions::Stop() {
  Op(0x07);
  return *this;
}

Actions& Actions::Play() {
  Op(0x06);
  return *this;
}

Actions& Actions::FsCommand(const std::string& command, const std::string& args) {
  Bytes payload;
  String(payload, "FSCommand:" + command);
  String(payload, args);
  Op(0x83, payload);  // GetURL
  return *this;
}

Actions& Actions::LoadMovieNum(const std::string& url, int level) {
  Bytes payload;
  String(payload, url);
  String(payload, "_level" + std::to_string(level));
  Op(0x83, payload);  // GetURL
  return *this;
}

Actions& Actions::ExternalCall(const std::string& function, const std::string& argument) {
  // A method call takes its arguments last first, then their count, the object and the name.
  PushStrings({argument, function});
  // With argument pushed first, function sits next to this count of 2 and becomes the first
  // argument of call.
  PushInt(2);
  PushExternalInterface();
  PushStrings({"call"});
  Op(0x52);  // CallMethod
  Op(0x17);  // Pop
  return *this;
}

Actions& Actions::AddEchoCallback(const std::string& name, const std::string& prefix) {
  Actions body;
  // GetVariable turns the pushed "a" into the parameter's value, and StringAdd joins the value
  // below to the one above, giving prefix + a.
  body.PushStrings({prefix, "a"});
  body.Op(0x1C);  // GetVariable
  body.Op(0x21);  // StringAdd
  body.Op(0x3E);  // Return
  Bytes function;
  String(function, "");  // anonymous
  Le16(function, 1);
  String(function, "a");
  // DefineFunction's payload holds no name, one parameter "a" and the code size. The body's bytes
  // follow the action outside its length; they are read from bytes_ directly, so they carry no
  // ActionEnd.
  Le16(function, std::uint16_t(body.bytes_.size()));
  Op(0x9B, function);  // DefineFunction, its body following
  bytes_.insert(bytes_.end(), body.bytes_.begin(), body.bytes_.end());
  // The anonymous function left on the stack becomes the third argument: with null and the name
  // above it and the count 3, this makes addCallback(name, null, function).
  PushNull();
  PushStrings({name});
  PushInt(3);
  PushExternalInterface();
  PushStrings({"addCallback"});
  Op(0x52);
  Op(0x17);
  return *this;
}

Bytes Actions::Take() {
  Bytes out = std::move(bytes_);
  out.push_back(0);  // End
  bytes_.clear();
  return out;
}

}  // namespace swfbytes
