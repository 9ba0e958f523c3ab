#pragma once
// printf-style formatting of UTF-16 text, independent of the process locale.
//
// Supported: %% and the conversions d i u x X o c s f F e E g G with the flags - + space 0 #,
// a width and a precision (either may be *), and the length modifiers h l ll z I w (ignored).
// %s takes UTF-16 text, %c a character code. A conversion whose argument is
// missing or of the wrong kind is written as it stands.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

class FormatArg {
 public:
  enum class Kind { Int, Real, Text };

  FormatArg(int v) : kind_(Kind::Int), int_(v) {}
  FormatArg(long v) : kind_(Kind::Int), int_(v) {}
  FormatArg(long long v) : kind_(Kind::Int), int_(v) {}
  FormatArg(unsigned v) : kind_(Kind::Int), int_(v) {}
  FormatArg(unsigned long v) : kind_(Kind::Int), int_(static_cast<long long>(v)) {}
  FormatArg(unsigned long long v) : kind_(Kind::Int), int_(static_cast<long long>(v)) {}
  FormatArg(double v) : kind_(Kind::Real), real_(v) {}
  FormatArg(std::u16string_view v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const std::u16string& v) : kind_(Kind::Text), text_(v) {}
  FormatArg(const char16_t* v) : kind_(Kind::Text), text_(v ? v : u"") {}

  Kind kind() const { return kind_; }
  long long Int() const { return int_; }
  double Real() const { return real_; }
  std::u16string_view Text() const { return text_; }

 private:
  Kind kind_;
  long long int_ = 0;
  double real_ = 0;
  std::u16string_view text_;
};

std::u16string FormatText(std::u16string_view format, std::initializer_list<FormatArg> args);
