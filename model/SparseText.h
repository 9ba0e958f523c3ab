#pragma once
// A text field that most records leave empty: one pointer while empty, where a string held in
// place costs four. It reads as a const std::u16string& wherever one is taken.

#include <memory>
#include <string>
#include <string_view>

class SparseText {
 public:
  SparseText() = default;
  SparseText(std::u16string text) { Assign(std::move(text)); }
  SparseText(const char16_t* text) : SparseText(std::u16string(text)) {}
  SparseText(const SparseText& other) { *this = other; }
  SparseText(SparseText&&) noexcept = default;
  SparseText& operator=(const SparseText& other) {
    if (this != &other) Assign(other.Get());
    return *this;
  }
  SparseText& operator=(SparseText&&) noexcept = default;

  const std::u16string& Get() const {
    static const std::u16string none;
    return text_ ? *text_ : none;
  }
  operator const std::u16string&() const { return Get(); }
  operator std::u16string_view() const { return Get(); }
  bool empty() const { return !text_; }
  void clear() { text_.reset(); }

  friend bool operator==(const SparseText& a, const SparseText& b) { return a.Get() == b.Get(); }
  friend bool operator==(const SparseText& a, const std::u16string& b) { return a.Get() == b; }
  friend bool operator==(const SparseText& a, const char16_t* b) { return a.Get() == b; }

 private:
  void Assign(std::u16string text) {
    if (text.empty())
      text_.reset();
    else if (text_)
      *text_ = std::move(text);
    else
      text_ = std::make_unique<std::u16string>(std::move(text));
  }

  std::unique_ptr<std::u16string> text_;
};
