#pragma once
// A font description with the fields and order of the platform's wide LOGFONT.

#include <array>
#include <cstdint>
#include <string>

struct LogFont {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strike_out = 0;
  std::uint8_t char_set = 0;
  std::uint8_t out_precision = 0;
  std::uint8_t clip_precision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitch_and_family = 0;
  std::array<char16_t, 32> face_name{};  // at most 31 characters and a terminator

  std::u16string FaceName() const;
  void SetFaceName(std::u16string_view name);  // cut to 31 characters

  bool operator==(const LogFont&) const = default;
};
