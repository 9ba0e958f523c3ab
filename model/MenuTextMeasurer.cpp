#include "model/MenuTextMeasurer.h"

#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"

namespace {

platform::LogFont ToPlatformFont(const LogFont& font) {
  platform::LogFont out;
  out.height = font.height;
  out.width = font.width;
  out.escapement = font.escapement;
  out.orientation = font.orientation;
  out.weight = font.weight;
  out.italic = font.italic != 0;
  out.underline = font.underline != 0;
  out.strike_out = font.strike_out != 0;
  out.charset = font.char_set;
  out.pitch_and_family = font.pitch_and_family;
  out.face_name = font.FaceName();
  return out;
}

}  // namespace

struct ScreenTextMeasurer::Impl {
  Impl() : bitmap(10, 10), dc(bitmap) {}
  platform::Bitmap bitmap;
  platform::DeviceContext dc;
};

ScreenTextMeasurer::ScreenTextMeasurer() : impl_(std::make_unique<Impl>()) {}

ScreenTextMeasurer::~ScreenTextMeasurer() = default;

MenuTextSize ScreenTextMeasurer::Measure(const LogFont& font, std::u16string_view text, std::uint32_t format) {
  impl_->dc.SelectFont(ToPlatformFont(font));
  platform::Rect rect{0, 0, 10, 10};
  impl_->dc.DrawText(text, rect, format);
  return {rect.Width(), rect.Height()};
}
