/*
 * Reads the package appended to an executable and spreads its entries out. A PackageReader finds
 * the "!HDR" tag at or after a given offset and reads the header: an entry count, an ignored int,
 * the title name and a length of bytes to skip. Each "!ENT" entry is then read in turn. Title
 * entries go to CTitleData, glyph entries are inflated and handed to the registered sink, and
 * other entries are inflated when marked compressed and written below the temporary folder. Paths
 * are reduced by SafeComponents, and the executable path and glyph sink are module-level state set
 * before extraction.
 */
#include "model/Package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <mutex>

#include "model/TitleData.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf.h"

namespace {

// Guards only executable_override; the glyph sink is a plain pointer set without it.
std::mutex path_mutex;
std::string executable_override;
IPackageGlyphSink* glyph_sink = nullptr;

// Deflate cannot pack tighter than this; larger announced sizes are not believed.
constexpr std::uint64_t kMaxInflateRatio = 1032;
// FindHeader reads windows of this size plus three bytes, so consecutive windows overlap by three.
constexpr std::size_t kScanChunk = 64 * 1024;

// Bounded reads over the executable; every count is checked against what remains.
class PackageReader {
 public:
  // The size is found by seeking to the end; a failed tellg (-1) is clamped to 0, so every later
  // read fails.
  explicit PackageReader(const std::string& path) : file_(path, std::ios::binary) {
    if (!file_) return;
    file_.seekg(0, std::ios::end);
    size_ = std::uint64_t(std::max<std::streamoff>(file_.tellg(), 0));
    file_.seekg(0);
  }
  bool IsOpen() const { return bool(file_); }
  // Clamped at zero so a position past the end never wraps around.
  std::uint64_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }

  // Moves to the first "!HDR" at or after `offset`.
  bool FindHeader(std::uint64_t offset) {
    static constexpr char kTag[] = {'!', 'H', 'D', 'R'};
    std::vector<char> buffer;
    for (std::uint64_t at = offset; at < size_;) {
      // The window is kScanChunk + 3 bytes but the scan advances only kScanChunk, so a tag split
      // across a boundary is seen whole in one window. Example: a tag at 65535..65538 lies inside
      // the first window, which ends at byte 65538.
      const std::uint64_t length = std::min<std::uint64_t>(kScanChunk + 3, size_ - at);
      buffer.resize(length);
      if (!ReadAt(at, buffer.data(), length)) return false;
      const auto found = std::search(buffer.begin(), buffer.end(), std::begin(kTag), std::end(kTag));
      if (found != buffer.end()) {
        // Positions the reader just past the four tag bytes, where the header count begins.
        position_ = at + std::uint64_t(found - buffer.begin()) + 4;
        file_.seekg(std::streamoff(position_));
        return true;
      }
      // A window shorter than full means the end of the file was reached without a match.
      if (length < kScanChunk + 3) return false;
      at += kScanChunk;
    }
    return false;
  }

  // Rejects a count beyond what remains before reading; on any failure the position does not move.
  bool Read(void* out, std::uint64_t count) {
    if (count > Remaining()) return false;
    if (!ReadAt(position_, out, count)) return false;
    position_ += count;
    return true;
  }
  bool ReadInt(std::int32_t& value) {
    std::uint8_t bytes[4];
    if (!Read(bytes, 4)) return false;
    // Little-endian: the first byte is the lowest.
    value = std::int32_t(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                         std::uint32_t(bytes[3]) << 24);
    return true;
  }
  // Moves only the logical position; the next ReadAt seeks there itself.
  bool Skip(std::uint64_t count) {
    if (count > Remaining()) return false;
    position_ += count;
    return true;
  }
  // A byte count and that many bytes of UTF-16 text, up to the first zero unit.
  bool ReadString(std::u16string& text) {
    std::int32_t count = 0;
    if (!ReadInt(count) || count < 0) return false;
    // The buffer never exceeds what remains, so a huge announced count cannot force a large
    // allocation; the next line then rejects a count larger than the buffer. All bytes are
    // consumed even when text stops at an early zero unit, and an odd trailing byte is dropped.
    std::vector<std::uint8_t> bytes(std::size_t(std::min<std::uint64_t>(std::uint64_t(count), Remaining())));
    if (std::uint64_t(count) > bytes.size() || !Read(bytes.data(), bytes.size())) return false;
    text.clear();
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
      const char16_t unit = char16_t(bytes[i] | bytes[i + 1] << 8);
      if (unit == 0) break;
      text += unit;
    }
    return true;
  }

 private:
  bool ReadAt(std::uint64_t at, void* out, std::uint64_t count) {
    // Clears eof or fail bits left by an earlier short read so the seek and read can work.
    file_.clear();
    file_.seekg(std::streamoff(at));
    file_.read(static_cast<char*>(out), std::streamsize(count));
    return std::uint64_t(file_.gcount()) == count;
  }

  std::ifstream file_;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

bool Inflate(const std::vector<std::uint8_t>& stored, std::int32_t unpacked_size, std::vector<std::uint8_t>& out) {
  out.clear();
  // Zero or negative sizes fail. Example: 10 stored bytes allow at most 10 * 1032 + 64 = 10384
  // unpacked bytes.
  if (unpacked_size <= 0 || std::uint64_t(unpacked_size) > stored.size() * kMaxInflateRatio + 64) return false;
  out.resize(std::size_t(unpacked_size));
  uLongf length = uLongf(out.size());
  if (uncompress(out.data(), &length, stored.data(), uLong(stored.size())) != Z_OK) {
    out.clear();
    return false;
  }
  // Trims to the length zlib actually produced.
  out.resize(length);
  return true;
}

// The parts of a stored path that name a folder or file inside the target folder: no empty,
// "." or ".." parts, no drive letters, nothing with a separator or control character.
std::vector<std::u16string> SafeComponents(std::u16string_view path) {
  std::vector<std::u16string> parts;
  std::u16string part;
  // Bad parts are dropped rather than failing the path, so "a/../b" yields {a, b}.
  auto finish = [&] {
    const bool bad = part.empty() || part == u"." || part == u".." ||
                     std::any_of(part.begin(), part.end(), [](char16_t ch) { return ch < 0x20 || ch == u':'; });
    if (!bad) parts.push_back(part);
    part.clear();
  };
  for (const char16_t ch : path) {
    if (ch == u'\\' || ch == u'/') {
      finish();
    } else {
      part += ch;
    }
  }
  finish();
  return parts;
}

// Opens (making it when needed) each folder below `root` without following links; -1 when
// a part is a link or cannot be made.
int OpenFolderChain(const std::string& root, const std::vector<std::u16string>& folders) {
  // With no folders the root descriptor is returned as is, which is -1 when the root could not be
  // opened.
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (const std::u16string& folder : folders) {
    if (fd < 0) return -1;
    const std::string name = platform::WideToUtf8(folder);
    // An existing folder is accepted; new ones are private to the user.
    if (mkdirat(fd, name.c_str(), 0700) != 0 && errno != EEXIST) {
      close(fd);
      return -1;
    }
    // O_NOFOLLOW makes this fail on a symbolic link; the parent is closed first and a negative
    // result turns into -1 on the next pass or at return.
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
  }
  return fd;
}

void WriteEntryFile(const std::string& root, std::u16string_view folder, std::u16string_view name,
                    const std::vector<std::uint8_t>& bytes) {
  // Only the last component of the name is used; the folders come from `folder` alone.
  const std::vector<std::u16string> names = SafeComponents(name);
  if (names.empty()) return;
  const int dir = OpenFolderChain(root, SafeComponents(folder));
  if (dir < 0) return;
  const std::string file_name = platform::WideToUtf8(names.back());
  // A repeated entry replaces the earlier file; the new one is made afresh, never through a link.
  unlinkat(dir, file_name.c_str(), 0);
  // O_EXCL makes this fail if something reappeared under the name after the unlink.
  const int fd = openat(dir, file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  close(dir);
  if (fd < 0) return;
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t result = write(fd, bytes.data() + written, bytes.size() - written);
    // Interrupted writes are retried; a zero or other failed write stops, leaving a partial file.
    if (result < 0 && errno == EINTR) continue;
    if (result <= 0) break;
    written += std::size_t(result);
  }
  close(fd);
}

}  // namespace

void SetPackageGlyphSink(IPackageGlyphSink* sink) { glyph_sink = sink; }

std::string PackageExecutablePath() {
  {
    std::lock_guard lock(path_mutex);
    // An empty override means the running program.
    if (!executable_override.empty()) return executable_override;
  }
  return platform::ExecutablePath();
}

void SetPackageExecutablePath(std::string path) {
  std::lock_guard lock(path_mutex);
  executable_override = std::move(path);
}

// Built from the same components WriteEntryFile uses, so the listed path is the file written.
// Example: "/tmp/x", u"a\\..\\b", u"d/f.png" gives "/tmp/x/a/b/f.png".
std::string SafeEntryPath(const std::string& folder, std::u16string_view entry_folder, std::u16string_view name) {
  const std::vector<std::u16string> names = SafeComponents(name);
  if (names.empty()) return {};
  std::string path = folder;
  for (const std::u16string& part : SafeComponents(entry_folder)) {
    path += '/';
    path += platform::WideToUtf8(part);
  }
  path += '/';
  path += platform::WideToUtf8(names.back());
  return path;
}

bool ExtractPackage(CTitleData& title, std::uint64_t offset, std::u16string& title_name,
                    std::vector<std::string>& extracted) {
  // The executable is opened afresh for each extraction.
  PackageReader reader(PackageExecutablePath());
  if (!reader.IsOpen() || !reader.FindHeader(offset)) return false;
  std::int32_t count = 0;
  std::int32_t reserved = 0;
  std::int32_t skip = 0;
  // The second int is read and ignored; `skip` counts bytes after the title name.
  if (!reader.ReadInt(count) || !reader.ReadInt(reserved) || !reader.ReadString(title_name) || !reader.ReadInt(skip)) {
    return false;
  }
  if (skip < 0 || !reader.Skip(std::uint64_t(skip))) return false;
  // When empty, file entries are still read but neither written nor listed.
  const std::string temporary = platform::TemporaryFolder();

  for (std::int32_t i = 0; i < count; ++i) {
    char tag[4];
    // A missing entry tag ends extraction with false, though earlier entries have already been
    // applied.
    if (!reader.Read(tag, 4) || std::memcmp(tag, "!ENT", 4) != 0) return false;
    CFileEntry entry;
    if (!reader.Read(&entry.compressed, 1) || !reader.ReadInt(entry.flags) || !reader.ReadInt(entry.stored_size) ||
        !reader.ReadInt(entry.unpacked_size) || !reader.ReadString(entry.name) || !reader.ReadString(entry.folder)) {
      return false;
    }
    // Checked before allocating, so the block never exceeds the bytes left.
    if (entry.stored_size < 0 || std::uint64_t(entry.stored_size) > reader.Remaining()) return false;
    std::vector<std::uint8_t> block(std::size_t(entry.stored_size));
    if (!reader.Read(block.data(), block.size())) return false;

    if (entry.flags & kPackageTitle) {
      // Title data is stored plain whatever the compressed byte says; the caller checks
      // for a root afterwards.
      title.ReadTitleData(std::u16string(), &block);
    } else if (entry.flags & (kPackageRadioOn | kPackageRadioOff | kPackageCheckOn | kPackageCheckOff)) {
      // When several glyph bits are set, the first in this order wins.
      const PackageGlyph glyph = (entry.flags & kPackageRadioOn)    ? PackageGlyph::RadioOn
                                 : (entry.flags & kPackageRadioOff) ? PackageGlyph::RadioOff
                                 : (entry.flags & kPackageCheckOn)  ? PackageGlyph::CheckOn
                                                                    : PackageGlyph::CheckOff;
      std::vector<std::uint8_t> picture;
      // Glyphs are always inflated whatever the compressed byte; on failure the sink gets an empty
      // picture.
      Inflate(block, entry.unpacked_size, picture);
      if (glyph_sink) glyph_sink->LoadGlyph(glyph, picture);
    } else {
      if (temporary.empty()) continue;
      const std::string path = SafeEntryPath(temporary, entry.folder, entry.name);
      if (path.empty()) continue;
      if (entry.compressed) {
        std::vector<std::uint8_t> unpacked;
        if (Inflate(block, entry.unpacked_size, unpacked))
          WriteEntryFile(temporary, entry.folder, entry.name, unpacked);
      } else {
        WriteEntryFile(temporary, entry.folder, entry.name, block);
      }
      // Listed even when it could not be written, as a file made later there is ours too.
      if (std::find(extracted.begin(), extracted.end(), path) == extracted.end()) extracted.push_back(path);
    }
  }
  // A count of zero or less reads no entries and still succeeds.
  return true;
}
