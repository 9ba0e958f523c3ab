#pragma once
// CUString: an 8-bit string in the title code page that keeps its UTF-16 form on demand.
// Used for RTF and other 8-bit data.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/TextFormat.h"

class CUString {
 public:
  CUString() = default;
  explicit CUString(const char* bytes);
  CUString(const char* bytes, long count);  // a negative count is 0
  CUString(const CUString&) = default;
  CUString& operator=(const CUString& other) {
    Assign(other);
    return *this;
  }
  CUString(CUString&&) noexcept = default;
  CUString& operator=(CUString&&) noexcept = default;
  virtual ~CUString() = default;

  bool IsEmpty() const { return bytes_.empty(); }
  long GetLength() const { return static_cast<long>(bytes_.size()); }
  // The bytes, always followed by a zero byte.
  const char* GetBytes() const { return bytes_.c_str(); }
  std::string_view View() const { return bytes_; }

  // Offset of the first occurrence at or after start; -1 when absent or start is past the end.
  // The search ends at a zero byte.
  long Find(const char* bytes, long start = 0) const;
  // -1, 0 or 1 comparing unsigned bytes with a zero-terminated text; -1 when this is empty.
  int Compare(const char* bytes) const;

  void Append(const CUString& other);
  void AppendBytes(const char* bytes);
  void AppendBytes(std::string_view bytes);
  void AppendChar(char byte);
  // Replaces every occurrence, left to right without overlap; an empty find text does nothing.
  void Replace(const char* find, const char* with);
  void Empty();
  void SetBytes(const char* bytes);
  void SetBytes(std::string_view bytes);

  // The string-table entry, in the code page; the UTF-16 form is kept as loaded.
  void LoadString(std::uint32_t id);
  // The bytes become the text in the code page; the UTF-16 form is kept as given.
  void SetText(std::u16string_view text);
  // The UTF-16 form, converted from the bytes when it is not cached.
  const std::u16string& GetText() const;
  void Format(std::u16string_view format, std::initializer_list<FormatArg> args);

  void Assign(const CUString& other);

  CUString Mid(long start, long count) const;
  CUString Mid(long start) const;
  CUString Left(long count) const;
  CUString Right(long count) const;

 private:
  void Changed() {
    wide_valid_ = false;
    wide_.clear();
  }

  std::string bytes_;
  mutable std::u16string wide_;
  mutable bool wide_valid_ = false;
};
