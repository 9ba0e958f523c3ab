// Filling rich-text templates (scores, names, answers on results pages) through a hidden
// rich-text area of the application.
#include <algorithm>

#include "platform/richtext/RichTextView.h"
#include "platform/system/Utf.h"
#include "player/AppCommon.h"

void CAppCommon::ReplaceRichText(std::string_view rtf, std::string& text, platform::Rect& rect, bool insert) {
  if (!rich_text_work_) {
    rich_text_work_ = std::make_unique<platform::richtext::RichTextView>();
    platform::richtext::CharFormat font;
    font.face = u"Arial";
    rich_text_work_->SetDefaultFont(font);
  }
  platform::richtext::RichTextView& work = *rich_text_work_;
  // The work area is never shown and takes the width from OptimalSize: given a size of its own,
  // it would lay the whole text out for nothing (results texts are filled as the title opens).
  work.SetBuffer(rtf);
  if (text.empty()) return;
  const std::u16string plain = platform::Utf8ToWide(text);
  if (insert) {
    work.InsertText(plain);
  } else {
    work.ReplaceAllText(plain);
  }
  text = work.GetBuffer();
  const platform::richtext::Point size = work.OptimalSize(std::max(1, rect.Width()));
  rect.right = std::max(rect.right, rect.left + size.x);
  rect.bottom = std::max(rect.bottom, rect.top + size.y);
}
