#pragma once
// The title package appended to the player's executable: the title data, the glyphs of
// custom radio buttons and check boxes, and further files written to the private temporary
// folder.

#include <cstdint>
#include <string>
#include <vector>

class CTitleData;

enum PackageEntryFlags : std::int32_t {
  kPackageTitle = 0x400,
  kPackageRadioOn = 0x800,
  kPackageRadioOff = 0x1000,
  kPackageCheckOn = 0x2000,
  kPackageCheckOff = 0x4000,
};

enum class PackageGlyph { RadioOn, RadioOff, CheckOn, CheckOff };

// Takes the decompressed picture files of the four glyphs; the player registers it. An
// empty block means the glyph failed to unpack and its picture stays empty.
class IPackageGlyphSink {
 public:
  virtual ~IPackageGlyphSink() = default;
  virtual void LoadGlyph(PackageGlyph glyph, const std::vector<std::uint8_t>& picture) = 0;
};
void SetPackageGlyphSink(IPackageGlyphSink* sink);

// The executable that carries the package and the packaged resources: the running program
// unless another file is set (tests set a packaged copy; empty restores the default).
std::string PackageExecutablePath();
void SetPackageExecutablePath(std::string path);

// The file entry being read.
struct CFileEntry {
  std::u16string name;
  std::u16string folder;
  std::uint8_t compressed = 0;
  std::int32_t flags = 0;
  std::int32_t stored_size = 0;
  std::int32_t unpacked_size = 0;
};

// Reads the package found at or after `offset`: the title into `title`, the glyphs to the
// sink, and the files into the private temporary folder, each path written appended to
// `extracted` for deletion at exit. Entry names and folders are reduced to plain components
// that stay inside that folder. True when every announced entry was read.
bool ExtractPackage(CTitleData& title, std::uint64_t offset, std::u16string& title_name,
                    std::vector<std::string>& extracted);

// The file path an entry is written to, under `folder` (UTF-8); empty when no safe name is
// left of it.
std::string SafeEntryPath(const std::string& folder, std::u16string_view entry_folder, std::u16string_view name);
