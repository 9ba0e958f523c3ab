// Loading pictures into a CBmp: BMP files and bitmap resources read here, every other image
// format through the image library.
#include "player/Bmp.h"

#include <imagelib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "model/StringResource.h"
#include "platform/system/Utf.h"
#include "platform/win/Dib.h"
#include "platform/win/UiServices.h"
#include "res/Embedded.h"

namespace {

// Each identifier loads its message text and is also passed as the message's identifier.
constexpr std::uint32_t kFileMissingMessage = 32001;
constexpr std::uint32_t kResourceMissingMessage = 32003;
constexpr std::uint32_t kDibMessage = 32004;
constexpr std::uint32_t kImageMessage = 32014;

// The first four bytes of a placeable metafile.
constexpr std::uint32_t kPlaceableMetafileKey = 0x9AC6CDD7;
// Found at byte 40 of an enhanced metafile header.
constexpr std::uint32_t kEnhancedMetafileSignature = 0x464D4520;  // " EMF"
// The BMP file header; its bits-offset field is at byte 10.
constexpr std::size_t kBmpFileHeaderSize = 14;

void ShowError(std::uint32_t id, const std::u16string& text) {
  platform::ShowMessage(text, platform::MB_OK | platform::MB_ICONERROR, id);
}

// The text with its "%s" or "%d" replaced.
std::u16string Format(std::uint32_t id, std::u16string_view marker, const std::u16string& value) {
  // Only the first occurrence of the marker is replaced; a text without it comes back unchanged.
  std::u16string text = LoadStringResource(id);
  if (const auto at = text.find(marker); at != std::u16string::npos) text.replace(at, marker.size(), value);
  return text;
}

// Little-endian; the caller must ensure four readable bytes.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // An empty file yields an empty vector, not nothing; DibFromBmp then refuses it without a
  // message.
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return bytes;
}

// The colours a DIB of that header stores.
std::size_t StoredColours(const platform::BitmapInfoHeader& header) {
  // biClrUsed is capped at 256 so the table fits the room PackDib reserves. 16, 24 and 32-bit
  // pictures store no colours unless biClrUsed names some.
  if (header.biClrUsed != 0) return std::min<std::size_t>(header.biClrUsed, 256);
  switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// The DIB in the layout the platform reads: header, room for 256 colours, bits at 1064. The
// header is followed by its stored colours in `colours`, the bits by `bits`; short input gives
// nothing.
std::optional<std::vector<std::uint8_t>> PackDib(const platform::BitmapInfoHeader& header,
                                                 std::span<const std::uint8_t> colours,
                                                 std::span<const std::uint8_t> bits) {
  // Zero-filled, so the unused colour slots between the stored colours and the bits stay 0.
  std::vector<std::uint8_t> dib(platform::kDibBitsOffset + bits.size(), 0);
  std::memcpy(dib.data(), &header, sizeof header);
  const std::size_t colour_bytes = std::min<std::size_t>(colours.size(), 256 * sizeof(platform::RgbQuad));
  std::memcpy(dib.data() + sizeof header, colours.data(), colour_bytes);
  std::memcpy(dib.data() + platform::kDibBitsOffset, bits.data(), bits.size());
  return dib;
}

// The size of the bits, as the header gives it or from the dimensions; nothing when too large.
std::optional<std::size_t> BitsSize(const platform::BitmapInfoHeader& header) {
  // A nonzero biSizeImage is taken as given. Otherwise a negative (top-down) height counts by its
  // magnitude. Example: a stride of 300 bytes over 200 rows gives 60000. The guard refuses any
  // product above 2^31 before multiplying.
  if (header.biSizeImage != 0) return header.biSizeImage;
  if (header.biWidth <= 0 || header.biBitCount == 0) return std::nullopt;
  const std::size_t rows = header.biHeight < 0 ? std::size_t(-std::int64_t(header.biHeight)) : header.biHeight;
  const std::size_t stride = platform::DibStride(header.biWidth, header.biBitCount);
  if (rows != 0 && stride > (std::size_t(1) << 31) / rows) return std::nullopt;
  return stride * rows;
}

// A packed DIB from a BMP file's bytes, or from a resource's (no file header); nothing when
// the bytes run out.
std::optional<std::vector<std::uint8_t>> DibFromBmp(std::span<const std::uint8_t> bytes, bool file_header) {
  const std::size_t info_at = file_header ? kBmpFileHeaderSize : 0;
  if (bytes.size() < info_at + sizeof(platform::BitmapInfoHeader)) return std::nullopt;
  platform::BitmapInfoHeader header;
  std::memcpy(&header, bytes.data() + info_at, sizeof header);
  // A larger header (a later version) is accepted: colours are read after all biSize bytes, but
  // only the basic header is kept.
  if (header.biSize < sizeof header) return std::nullopt;
  const std::size_t colours_at = info_at + header.biSize;
  const std::size_t colour_bytes = StoredColours(header) * sizeof(platform::RgbQuad);
  if (colours_at > bytes.size() || bytes.size() - colours_at < colour_bytes) return std::nullopt;
  std::size_t bits_at = colours_at + colour_bytes;
  if (file_header) {
    // A nonzero offset in the file header overrides the position computed from the header and
    // colours.
    const std::uint32_t offset = Le32(bytes.data() + 10);
    if (offset != 0) bits_at = offset;
  }
  const auto bits_size = BitsSize(header);
  if (!bits_size || bits_at > bytes.size() || bytes.size() - bits_at < *bits_size) return std::nullopt;
  // Rewritten so the packed header describes the basic header actually stored.
  header.biSize = sizeof header;
  return PackDib(header, bytes.subspan(colours_at, colour_bytes), bytes.subspan(bits_at, *bits_size));
}

}  // namespace

// On failure message 32004 is shown, and the picture is left as the caller's Reset made it.
bool CBmp::CreateFromDib(std::span<const std::uint8_t> packed_dib) {
  auto bitmap = platform::Bitmap::FromDib(packed_dib);
  if (!bitmap) {
    ShowError(kDibMessage, LoadStringResource(kDibMessage));
    return false;
  }
  // A device bitmap: neither masked nor with alpha, whatever the picture held before.
  mask_mode_ = false;
  alpha_ = false;
  width_ = bitmap->Width();
  height_ = bitmap->Height();
  return Attach(std::make_unique<platform::Bitmap>(std::move(*bitmap)));
}

bool CBmp::LoadFile(const std::string& path) {
  // The choice is made by extension only; a metafile named otherwise is read as BMP.
  if (!GetMetafileKind(path).empty()) return LoadMetafile(path, nullptr, 0);
  return ReadBmpFile(path);
}

bool CBmp::ReadBmpFile(const std::string& path) {
  Reset(true);
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    // Only a file that cannot be opened or read gets message 32001. Malformed BMP bytes fail
    // silently through DibFromBmp.
    ShowError(kFileMissingMessage, Format(kFileMissingMessage, u"%s", platform::Utf8ToWide(path)));
    return false;
  }
  const auto dib = DibFromBmp(*bytes, true);
  if (!dib) return false;
  // Run-length encoded bits are left to the image library, which decodes them.
  if (const auto header = platform::ReadDibHeader(*dib); !header && LoadImage(path, nullptr, 0, false)) {
    mask_mode_ = false;
    width_ = bitmap_->Width();
    return true;
  }
  return CreateFromDib(*dib);
}

bool CBmp::LoadBitmapResource(int id) {
  Reset(true);
  const res::Embedded* resource = res::FindEmbedded("bitmaps/" + std::to_string(id) + ".bmp");
  if (!resource) {
    ShowError(kResourceMissingMessage,
              Format(kResourceMissingMessage, u"%d", platform::Utf8ToWide(std::to_string(id))));
    return false;
  }
  // Embedded bitmaps are stored as whole BMP files, so the file header is expected.
  const auto dib = DibFromBmp(resource->Bytes(), true);
  if (!dib) return false;
  return CreateFromDib(*dib);
}

bool CBmp::LoadImageResource(int id, bool show_errors) {
  const res::Embedded* resource = res::FindEmbedded("images/" + std::to_string(id));
  if (!resource) {
    Reset(true);
    if (show_errors)
      ShowError(kResourceMissingMessage,
                Format(kResourceMissingMessage, u"%d", platform::Utf8ToWide(std::to_string(id))));
    return false;
  }
  // The name is empty, so a metafile here is recognised only by its leading bytes, and an error
  // message ends with an empty name.
  return LoadImage({}, resource->data, resource->size, show_errors);
}

bool CBmp::LoadImage(const std::string& name, const void* data, std::size_t size, bool show_errors) {
  Reset(true);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Bytes are checked only for memory blocks: a placeable key at byte 0, or the enhanced signature
  // at byte 40. A file goes by its name.
  const bool placeable = data && size >= 4 && Le32(bytes) == kPlaceableMetafileKey;
  const bool enhanced = data && size >= 44 && Le32(bytes + 40) == kEnhancedMetafileSignature;
  if ((!name.empty() && !GetMetafileKind(name).empty()) || placeable || enhanced) return LoadMetafile(name, data, size);
  // The library takes a 32-bit size, so larger blocks are refused, without a message.
  if (data && size > UINT32_MAX) return false;

  // The options are passed in and read back after the call; the flags still set decide mask mode
  // and alpha. PNG alpha is requested only when blending is available.
  std::uint32_t options = IMAGE_OPT_TRANSPARENCY_MASK;
  if (HasAlphaBlend()) options |= IMAGE_OPT_PNG_ALPHA;
  const std::u16string wide_name = platform::Utf8ToWide(name);
  HGLOBAL dib = nullptr;
  HGLOBAL palette = nullptr;
  const std::int32_t result = ImageLoadFile(wide_name.c_str(), data, std::uint32_t(size), &dib, &palette, &options);
  bool loaded = false;
  if (result == IMAGE_FINISHED && dib) {
    const auto* block = static_cast<const std::uint8_t*>(ImageGlobalLock(dib));
    const std::span<const std::uint8_t> packed(block, block ? ImageGlobalSize(dib) : 0);
    const auto header = platform::ReadDibHeader(packed);
    // Alpha needs both the returned PNG-alpha flag and 32 bits per pixel.
    const bool alpha = (options & IMAGE_OPT_PNG_ALPHA) && header && header->biBitCount == 32;
    if (auto bitmap = platform::Bitmap::FromDib(packed, alpha)) {
      mask_mode_ = (options & IMAGE_OPT_TRANSPARENCY_MASK) != 0;
      alpha_ = alpha;
      // A masked bitmap holds picture and mask side by side, so a 2w-wide bitmap gives width_ w.
      width_ = mask_mode_ ? bitmap->Width() / 2 : bitmap->Width();
      height_ = bitmap->Height();
      loaded = Attach(std::make_unique<platform::Bitmap>(std::move(*bitmap)));
    }
    // Unlocked before cleanup. Cleanup runs on every path, including a failed load, and frees both
    // handles.
    ImageGlobalUnlock(dib);
  }
  ImageLoadCleanup(&dib, &palette);
  if (!loaded) {
    // Failure leaves the picture empty; the message appends the name after the text.
    Reset(true);
    if (show_errors) ShowError(kImageMessage, LoadStringResource(kImageMessage) + wide_name);
  }
  return loaded;
}
