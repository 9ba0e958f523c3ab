#pragma once
// Measures menu texts as the screen lays them out. The menu layout asks through this
// interface so that tests can measure with fixed metrics.

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/LogFont.h"

struct MenuTextSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// Text format flags the layout passes on (those of the platform's DrawText).
enum MenuTextFormat : std::uint32_t {
  kMenuTextSingleLine = 0x20,
  kMenuTextCalcRect = 0x400,
  kMenuTextNoPrefix = 0x800,
};

class MenuTextMeasurer {
 public:
  virtual ~MenuTextMeasurer() = default;
  // The rectangle the text takes when formatted with `format` from a 10 by 10 rectangle at
  // the origin.
  virtual MenuTextSize Measure(const LogFont& font, std::u16string_view text, std::uint32_t format) = 0;
};

// Measures on a screen-resolution device context of the platform (needs the application object).
class ScreenTextMeasurer : public MenuTextMeasurer {
 public:
  ScreenTextMeasurer();
  ~ScreenTextMeasurer() override;
  MenuTextSize Measure(const LogFont& font, std::u16string_view text, std::uint32_t format) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
