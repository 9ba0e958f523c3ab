/*
 * Implements a byte string that caches its UTF-16 conversion lazily. Each byte-level edit goes
 * through Changed, which drops the cache. SetText fills both forms at once, and GetText rebuilds
 * the cache from the bytes on demand through mutable fields. Substring calls clamp their bounds
 * rather than fail.
 */
#include "model/UString.h"

#include <algorithm>
#include <cstring>

#include "model/CodePage.h"
#include "model/StringResource.h"

CUString::CUString(const char* bytes) : bytes_(bytes ? bytes : "") {}

CUString::CUString(const char* bytes, long count) {
  if (bytes && count > 0) bytes_.assign(bytes, static_cast<std::size_t>(count));
}

long CUString::Find(const char* bytes, long start) const {
  // The bounds check uses the full length, but the search runs only up to the first zero byte. A
  // start beyond that byte, or a match after it, gives -1.
  if (!bytes || start < 0 || start > GetLength()) return -1;
  // The search ends at a zero byte, as a C string search does.
  std::string_view hay(bytes_.c_str(), std::strlen(bytes_.c_str()));
  if (static_cast<std::size_t>(start) > hay.size()) return -1;
  std::size_t at = hay.find(bytes, static_cast<std::size_t>(start));
  return at == std::string_view::npos ? -1 : static_cast<long>(at);
}

int CUString::Compare(const char* bytes) const {
  // An empty string compares as less even against an empty or null argument. Otherwise a null
  // argument compares like an empty text.
  if (IsEmpty()) return -1;
  int r = std::strcmp(bytes_.c_str(), bytes ? bytes : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void CUString::Append(const CUString& other) {
  bytes_ += other.bytes_;
  Changed();
}

void CUString::AppendBytes(const char* bytes) {
  if (bytes) bytes_ += bytes;
  Changed();
}

void CUString::AppendBytes(std::string_view bytes) {
  bytes_ += bytes;
  Changed();
}

void CUString::AppendChar(char byte) {
  bytes_.push_back(byte);
  Changed();
}

void CUString::Replace(const char* find, const char* with) {
  if (!find || !*find) return;
  const std::string_view f(find);
  const std::string_view w(with ? with : "");
  std::string out;
  std::size_t pos = 0;
  bool any = false;
  // Each search resumes after the previous match, so replacing "aa" with "b" in "aaa" gives "ba".
  // When nothing matched, the bytes and the cache are left untouched.
  for (std::size_t at; (at = bytes_.find(f, pos)) != std::string::npos; pos = at + f.size()) {
    out.append(bytes_, pos, at - pos);
    out += w;
    any = true;
  }
  if (!any) return;
  out.append(bytes_, pos, std::string::npos);
  bytes_ = std::move(out);
  Changed();
}

void CUString::Empty() {
  bytes_.clear();
  Changed();
}

void CUString::SetBytes(const char* bytes) { SetBytes(std::string_view(bytes ? bytes : "")); }

void CUString::SetBytes(std::string_view bytes) {
  bytes_.assign(bytes);
  Changed();
}

void CUString::LoadString(std::uint32_t id) { SetText(LoadStringResource(id)); }

void CUString::SetText(std::u16string_view text) {
  // Filling both forms and marking the cache valid skips Changed. GetText then returns the given
  // text exactly, not a round trip through the code page.
  bytes_ = WideToAnsi(text);
  wide_.assign(text);
  wide_valid_ = true;
}

const std::u16string& CUString::GetText() const {
  if (!wide_valid_) {
    wide_ = AnsiToWide(bytes_);
    wide_valid_ = true;
  }
  return wide_;
}

void CUString::Format(std::u16string_view format, std::initializer_list<FormatArg> args) {
  SetText(FormatText(format, args));
}

void CUString::Assign(const CUString& other) {
  if (this == &other) return;
  bytes_ = other.bytes_;
  wide_ = other.wide_;
  wide_valid_ = other.wide_valid_;
}

// Example: on "abcdef", Mid(4, 10) clamps count to 6 - 4 = 2 and returns "ef", and Mid(-3, 2)
// starts at 0 and returns "ab". A start at or past the length returns an empty string.
CUString CUString::Mid(long start, long count) const {
  if (start < 0) start = 0;
  if (count < 0) count = 0;
  if (start >= GetLength()) return CUString();
  count = std::min(count, GetLength() - start);
  return CUString(bytes_.data() + start, count);
}

CUString CUString::Mid(long start) const { return Mid(start < 0 ? 0 : start, GetLength()); }

CUString CUString::Left(long count) const { return Mid(0, count); }

// Right(2) on "abcdef" becomes Mid(4, 2), which is "ef". A count over the length returns the whole
// string.
CUString CUString::Right(long count) const {
  if (count < 0) count = 0;
  count = std::min(count, GetLength());
  return Mid(GetLength() - count, count);
}
