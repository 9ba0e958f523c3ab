#pragma once
// A read-only rich-text control as a child window: a thin black border, a white page with the
// document laid out to its width, and a vertical scroll bar. The scroll bar and the mouse wheel
// scroll it; the learner cannot change the text.

#include <memory>
#include <string_view>

#include "platform/richtext/RichTextView.h"
#include "platform/win/Window.h"

namespace platform::richtext {

class RichTextControl : public platform::Window {
 public:
  RichTextControl();
  ~RichTextControl() override;

  bool Create(platform::Window& parent, const platform::Rect& rect, int id, bool visible);

  // RTF bytes (or Windows-1252 text), shown from the top.
  void SetBuffer(std::string_view bytes);
  const RichTextView& View() const { return view_; }

  int ScrollY() const { return view_.ScrollY(); }
  // Clamped to the document.
  void SetScrollY(int y);
  // The document's height beyond the visible page (0 when it fits).
  int ScrollRange() const;

  // The control's picture with its top-left corner at (x, y), as it paints itself.
  void Print(platform::DeviceContext& dc, int x, int y);

  struct Native;

 protected:
  void OnSize(platform::Size size) override;
  void OnDestroy() override;

 private:
  void Relayout();

  RichTextView view_;
  std::unique_ptr<Native> native_;
};

}  // namespace platform::richtext
