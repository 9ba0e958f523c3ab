/*
 * Measures menu text by drawing it into a device context over a 10 by 10 bitmap that Impl keeps
 * for the measurer's lifetime.
 */
#include "model/MenuTextMeasurer.h"

#include "model/PlatformFont.h"
#include "platform/win/Bitmap.h"
#include "platform/win/DeviceContext.h"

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
  // The size is read back from rect, which starts at 10 by 10 on every call and which DrawText may
  // change according to format.
  impl_->dc.DrawText(text, rect, format);
  return {rect.Width(), rect.Height()};
}
