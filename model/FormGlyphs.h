#pragma once
// The sizes of the radio-button and check-box glyph pictures that a title may supply. The
// pictures themselves belong to the form element windows, which install a source here and
// load a title's custom pictures from its images folder; with no source installed every
// picture counts as empty.

#include <cstdint>

enum class FormGlyph { RadioOn, RadioOff, CheckOn, CheckOff };

struct GlyphSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

class FormGlyphSource {
 public:
  virtual ~FormGlyphSource() = default;
  // 0 by 0 for an empty picture.
  virtual GlyphSize Size(FormGlyph glyph) const = 0;
};

// Installs the source (none for empty pictures) and returns the previous one.
const FormGlyphSource* SetFormGlyphSource(const FormGlyphSource* source);

// The larger of the on and off pictures' measure; 19, the size of the system's own glyph,
// when that is below 20.
std::int32_t GetRadioIndicatorWidth();
std::int32_t GetRadioIndicatorHeight();
std::int32_t GetCheckIndicatorWidth();
std::int32_t GetCheckIndicatorHeight();
