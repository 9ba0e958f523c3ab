/*
 * Reports indicator sizes from whichever FormGlyphSource is installed in the shared slot. Each
 * getter asks for the on and off pictures and, through a member pointer, takes the larger of the
 * chosen measure.
 */
#include "model/FormGlyphs.h"

#include "platform/ServiceSlot.h"

#include <algorithm>

namespace {

platform::ServiceSlot<const FormGlyphSource> g_source;

GlyphSize SizeOf(FormGlyph glyph) {
  const FormGlyphSource* source = g_source.Get();
  return source ? source->Size(glyph) : GlyphSize{};
}

std::int32_t Indicator(FormGlyph on, FormGlyph off, std::int32_t GlyphSize::*measure) {
  const std::int32_t larger = std::max(SizeOf(on).*measure, SizeOf(off).*measure);
  // On 16 and off 18 give 19, and 24 and 22 give 24; with no source both are 0, which gives 19.
  return larger < 20 ? 19 : larger;
}

}  // namespace

const FormGlyphSource* SetFormGlyphSource(const FormGlyphSource* source) { return g_source.Install(source); }

std::int32_t GetRadioIndicatorWidth() { return Indicator(FormGlyph::RadioOn, FormGlyph::RadioOff, &GlyphSize::width); }
std::int32_t GetRadioIndicatorHeight() {
  return Indicator(FormGlyph::RadioOn, FormGlyph::RadioOff, &GlyphSize::height);
}
std::int32_t GetCheckIndicatorWidth() { return Indicator(FormGlyph::CheckOn, FormGlyph::CheckOff, &GlyphSize::width); }
std::int32_t GetCheckIndicatorHeight() {
  return Indicator(FormGlyph::CheckOn, FormGlyph::CheckOff, &GlyphSize::height);
}
