#pragma once
// The keyed message texts: runtime wording (results labels, submission notices, prompts,
// bookmark menu entries, server errors) that a title may replace, each named by the id of
// its default in the string table.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct MessageTextRow {
  std::u16string_view key;
  std::uint32_t string_id;
};

inline constexpr std::size_t kMessageTextCount = 56;

// The table's rows in their fixed order.
const std::array<MessageTextRow, kMessageTextCount>& MessageTextRows();

class CMessageTexts {
 public:
  CMessageTexts() { LoadMessageTexts(); }

  // Every text back to its default from the string table.
  void LoadMessageTexts();
  // Replaces the text of the first row with that string id; an unknown id is ignored.
  void SetMessageText(std::uint32_t string_id, std::u16string_view text);
  // True with the text when the row exists and its text is not empty, else false with an
  // empty text. With `escape` the text is prepared for embedding in script text.
  bool GetMessageText(std::uint32_t string_id, std::u16string& out, bool escape = false) const;

 private:
  std::array<std::u16string, kMessageTextCount> texts_;
};
