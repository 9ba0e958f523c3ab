#pragma once
// The four pictures of custom radio buttons and check boxes: filled from an appended package's
// glyph entries or from a title's images folder, and measured for the form windows.

#include <array>
#include <memory>

#include "model/FormGlyphs.h"
#include "model/Package.h"
#include "player/Bmp.h"

class CTitleData;

class CFormGlyphPictures : public IPackageGlyphSink, public FormGlyphSource {
 public:
  // Installs itself as the package's glyph sink and the form glyph source while it lives.
  CFormGlyphPictures();
  ~CFormGlyphPictures() override;
  // The pictures of the running player, or null.
  static const CFormGlyphPictures* Current();

  void LoadGlyph(PackageGlyph glyph, const std::vector<std::uint8_t>& picture) override;
  GlyphSize Size(FormGlyph glyph) const override;
  const CBmp& Picture(FormGlyph glyph) const { return pictures_[std::size_t(glyph)]; }

  // The title's "images" folder's "dorrimack-radio_on.*" and "dorrimack-radio_off.*" (and the
  // check-box pair) become the pictures.
  void LoadCustomRadioImages(const CTitleData& title);
  void LoadCustomCheckImages(const CTitleData& title);

 private:
  void LoadFromImagesFolder(const CTitleData& title, FormGlyph glyph, const char* stem);

  std::array<CBmp, 4> pictures_;
  const FormGlyphSource* previous_source_ = nullptr;
};
