// Media kinds by file extension and the reading of packaged resource bytes.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "model/CodePage.h"
#include "model/Package.h"
#include "model/Res.h"

namespace {

GifFrameCounter gif_frame_counter = nullptr;

struct ExtensionKind {
  std::u16string_view extension;
  std::int32_t kind;
};

// Lowercase extensions with their leading dot, compared exactly with the lowered extension of the
// path; .gif and .rmi are decided before this table is searched.
constexpr std::array<ExtensionKind, 33> kExtensions = {{
    {u".tif", kMediaImage},     {u".jpeg", kMediaImage},    {u".jpg", kMediaImage},  {u".bmp", kMediaImage},
    {u".wmf", kMediaImage},     {u".emf", kMediaImage},     {u".png", kMediaImage},  {u".avi", kMediaVideo},
    {u".mov", kMediaVideo},     {u".mp4", kMediaVideo},     {u".mpg", kMediaVideo},  {u".mpeg", kMediaVideo},
    {u".mpa", kMediaVideo},     {u".wmv", kMediaVideo},     {u".asf", kMediaVideo},  {u".flv", kMediaVideo},
    {u".wav", kMediaAudio},     {u".mid", kMediaAudio},     {u".midi", kMediaAudio}, {u".au", kMediaAudio},
    {u".aiff", kMediaAudio},    {u".aif", kMediaAudio},     {u".mp3", kMediaAudio},  {u".wma", kMediaAudio},
    {u".txt", kMediaText},      {u".rtf", kMediaText},      {u".ipx", kMediaIpix},   {u".ips", kMediaIpix},
    {u".swf", kMediaAnimation}, {u".spl", kMediaAnimation}, {u".ra", kMediaAudio},   {u".ram", kMediaAudio},
    {u".rm", kMediaAudio},
}};

// Sizes above this many bytes per stored byte are not believed (deflate cannot pack tighter).
constexpr std::uint64_t kMaxInflateRatio = 1032;

}  // namespace

void SetGifFrameCounter(GifFrameCounter counter) { gif_frame_counter = counter; }

std::int32_t GetMediaKindFromExtension(std::u16string_view path, bool* real_media) {
  // Takes the text from the last dot, so song.old.mp3 gives .mp3.
  const std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) return -1;
  std::u16string extension(path.substr(dot));
  for (char16_t& ch : extension) {
    // Only ASCII letters are lowered; any other character is compared as it is.
    if (ch >= u'A' && ch <= u'Z') ch = char16_t(ch - u'A' + u'a');
  }
  if (extension == u".gif") {
    // With no counter, a failed count or a single frame, the file is a still image; only two or
    // more frames make it an animation.
    const std::int32_t frames = gif_frame_counter ? gif_frame_counter(std::u16string(path)) : -1;
    return frames > 1 ? kMediaAnimation : kMediaImage;
  }
  if (extension == u".rmi") {
    if (real_media) *real_media = true;
    return kMediaAudio;
  }
  for (const ExtensionKind& entry : kExtensions) {
    if (entry.extension != extension) continue;
    // real_media is only ever set, never cleared, so the caller has to initialise it.
    if (extension == u".ra" || extension == u".ram" || extension == u".rm") {
      if (real_media) *real_media = true;
    }
    return entry.kind;
  }
  return -1;
}

std::vector<std::uint8_t> ReadPackagedResource(CRes& resource) {
  // A zero or negative offset or size means the resource is not packaged.
  if (resource.GetOffset() <= 0 || resource.GetStoredSize() <= 0) return {};
  std::ifstream file(PackageExecutablePath(), std::ios::binary);
  if (!file) return {};
  file.seekg(0, std::ios::end);
  const std::uint64_t file_size = std::uint64_t(std::max<std::streamoff>(file.tellg(), 0));
  const std::uint64_t offset = std::uint64_t(resource.GetOffset());
  if (offset >= file_size) return {};
  // Clamps the read at the file's end: offset 900 with a stored size of 200 in a 1000-byte file
  // reads 100 bytes.
  const std::uint64_t available = std::min<std::uint64_t>(file_size - offset, std::uint64_t(resource.GetStoredSize()));
  std::vector<std::uint8_t> stored(available);
  file.seekg(std::streamoff(offset));
  file.read(reinterpret_cast<char*>(stored.data()), std::streamsize(stored.size()));
  // gcount reports the bytes actually read, so a short read shrinks the block instead of leaving
  // zero bytes at its end.
  stored.resize(std::size_t(std::max<std::streamsize>(file.gcount(), 0)));
  if (!(resource.GetFlags() & CRes::kCompressed)) return stored;

  const std::uint64_t wanted = std::uint64_t(std::max(resource.GetUnpackedSize(), 0));
  // E.g. 100 stored bytes allow at most 103,264 unpacked bytes; a larger unpacked size is not
  // believed and gives an empty block.
  if (wanted == 0 || wanted > stored.size() * kMaxInflateRatio + 64) return {};
  std::vector<std::uint8_t> unpacked(wanted);
  uLongf length = uLongf(unpacked.size());
  if (uncompress(unpacked.data(), &length, stored.data(), uLong(stored.size())) != Z_OK) return {};
  // uncompress sets length to the bytes actually produced, which may be fewer than the stored
  // unpacked size.
  unpacked.resize(length);
  resource.SetUnpackedSize(std::int32_t(length));
  return unpacked;
}
