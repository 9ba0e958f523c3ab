// Inflates the input as raw deflate data and as a zlib stream, and checks the results against
// zlib's inflate under the same output bound.
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "imagelib/Inflate.h"

namespace {

constexpr size_t kMaxOut = 1 << 16;

struct ZlibResult {
  bool ok = false;
  size_t consumed = 0;
  std::vector<uint8_t> out;
};

ZlibResult ZlibInflate(const uint8_t* data, size_t size, int window_bits, size_t max_out) {
  ZlibResult r;
  z_stream z{};
  if (inflateInit2(&z, window_bits) != Z_OK) abort();
  r.out.resize(max_out);
  z.next_in = const_cast<uint8_t*>(data);
  z.avail_in = static_cast<uInt>(size);
  z.next_out = r.out.data();
  z.avail_out = static_cast<uInt>(max_out);
  r.ok = inflate(&z, Z_FINISH) == Z_STREAM_END;
  r.out.resize(z.total_out);
  r.consumed = z.total_in;
  inflateEnd(&z);
  return r;
}

class Collect : public imagelib::InflateSink {
 public:
  void Write(std::span<const uint8_t> bytes) override {
    if (bytes.empty()) abort();
    data.insert(data.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> data;
};

void Check(bool condition) {
  if (!condition) abort();
}

void CheckRaw(const uint8_t* data, size_t size, size_t max_out) {
  std::vector<uint8_t> out;
  imagelib::InflateResult r = imagelib::InflateRaw({data, size}, out, max_out);
  Check(out.size() == r.produced && out.size() <= max_out);
  Check(r.consumed <= size);

  Collect sink;
  imagelib::InflateResult s = imagelib::InflateRaw({data, size}, sink, max_out);
  Check(s.status == r.status && sink.data == out);

  // Raw deflate has no checksum, so both decoders must agree on success too.
  ZlibResult z = ZlibInflate(data, size, -15, max_out);
  Check(z.ok == r.Ok());
  if (z.ok) Check(out == z.out && r.consumed == z.consumed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckRaw(data, size, kMaxOut);
  CheckRaw(data, size, (size * 37) % 5000);

  // A zlib stream: zlib also checks the header check bits and the Adler-32 trailer, so only
  // its successes are compared.
  std::vector<uint8_t> out;
  imagelib::InflateResult r = imagelib::InflateZlib({data, size}, out, kMaxOut);
  ZlibResult z = ZlibInflate(data, size, 15, kMaxOut);
  if (z.ok) Check(r.Ok() && out == z.out && r.consumed + 4 == z.consumed);
  return 0;
}
