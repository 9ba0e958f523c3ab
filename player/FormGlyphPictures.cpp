/*
 * Keeps four CBmp pictures, indexed by FormGlyph, for custom radio buttons and check boxes. While
 * it lives, the object is the package's glyph sink, the form glyph source and Current(); on
 * destruction it restores the previous source. Pictures arrive either as bytes through LoadGlyph()
 * or as files in the title's images folder, found by a lowercase stem. Size() reports the default
 * GlyphSize for a slot with no picture, so callers can tell an empty slot from a loaded one.
 */
#include "player/FormGlyphPictures.h"

#include <cctype>
#include <filesystem>

#include "model/ResPath.h"
#include "model/TitleData.h"
#include "platform/system/Utf.h"

namespace {

// This relies on FormGlyph's values running from 0 to 3, matching the four slots of pictures_.
std::size_t IndexOf(FormGlyph glyph) { return std::size_t(glyph); }

FormGlyph FromPackage(PackageGlyph glyph) {
  switch (glyph) {
    case PackageGlyph::RadioOn: return FormGlyph::RadioOn;
    case PackageGlyph::RadioOff: return FormGlyph::RadioOff;
    case PackageGlyph::CheckOn: return FormGlyph::CheckOn;
    case PackageGlyph::CheckOff: return FormGlyph::CheckOff;
  }
  // Reached only for a PackageGlyph value outside the four cases; such a value fills the RadioOn
  // slot.
  return FormGlyph::RadioOn;
}

const CFormGlyphPictures* g_current = nullptr;

}  // namespace

CFormGlyphPictures::CFormGlyphPictures() {
  SetPackageGlyphSink(this);
  // The previous source is kept so the destructor can put it back, whereas the sink is simply set
  // to null there.
  previous_source_ = SetFormGlyphSource(this);
  g_current = this;
}

CFormGlyphPictures::~CFormGlyphPictures() {
  SetPackageGlyphSink(nullptr);
  SetFormGlyphSource(previous_source_);
  // Cleared only while it still points here, so destroying an older instance after a newer one was
  // built leaves the newer one current.
  if (g_current == this) g_current = nullptr;
}

const CFormGlyphPictures* CFormGlyphPictures::Current() { return g_current; }

void CFormGlyphPictures::LoadGlyph(PackageGlyph glyph, const std::vector<std::uint8_t>& picture) {
  CBmp& target = pictures_[IndexOf(FromPackage(glyph))];
  // Empty bytes clear the slot, so a package entry can take a glyph away.
  if (picture.empty()) {
    target.Reset();
    return;
  }
  target.LoadImage({}, picture.data(), picture.size(), false);
}

GlyphSize CFormGlyphPictures::Size(FormGlyph glyph) const {
  const CBmp& picture = pictures_[IndexOf(glyph)];
  if (picture.IsEmpty()) return {};
  return {picture.Width(), picture.Height()};
}

void CFormGlyphPictures::LoadCustomRadioImages(const CTitleData& title) {
  // The slots are emptied first, for the same reason given for check boxes below, so that a folder
  // without the files leaves them empty.
  pictures_[IndexOf(FormGlyph::RadioOn)].Reset();
  pictures_[IndexOf(FormGlyph::RadioOff)].Reset();
  LoadFromImagesFolder(title, FormGlyph::RadioOn, "dorrimack-radio_on");
  LoadFromImagesFolder(title, FormGlyph::RadioOff, "dorrimack-radio_off");
}

void CFormGlyphPictures::LoadCustomCheckImages(const CTitleData& title) {
  // A title without its own pictures must not show those of the title opened before it.
  pictures_[IndexOf(FormGlyph::CheckOn)].Reset();
  pictures_[IndexOf(FormGlyph::CheckOff)].Reset();
  LoadFromImagesFolder(title, FormGlyph::CheckOn, "dorrimack-check_on");
  LoadFromImagesFolder(title, FormGlyph::CheckOff, "dorrimack-check_off");
}

void CFormGlyphPictures::LoadFromImagesFolder(const CTitleData& title, FormGlyph glyph, const char* stem) {
  // The title folder is a stored path with a backslash separator; an empty local path means it
  // could not be resolved, and no picture loads.
  const std::string folder = LocalResourcePath(title.GetTitleFolder() + u"\\images");
  if (folder.empty()) return;
  // The first file of that name with any extension, as a wildcard search finds it.
  std::error_code error;
  const std::string prefix = std::string(stem) + ".";
  // A folder that is missing or cannot be read sets `error`, so the loop body never runs and the
  // slot stays empty.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    // The name is lowered byte by byte, so a file named "Dorrimack-Radio_On.PNG" also matches the
    // stem "dorrimack-radio_on".
    for (char& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // The prefix includes the dot and must be followed by at least one byte, so neither
    // "dorrimack-radio_on." nor "dorrimack-radio_onx.png" matches.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // The first match in directory order wins, and the search stops there, so other files with the
    // same stem are not tried.
    pictures_[IndexOf(glyph)].LoadImage(it->path().string(), nullptr, 0, true);
    return;
  }
}
