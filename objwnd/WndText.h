#pragma once
// The window of a text block: the object's rich text over its fill or the page behind it,
// inside an outline, a flat or bevelled border and an inner margin. Its hyperlinks post their
// actions to the page's executor. The text is laid out by the rich-text kit and drawn through
// two pictures: the background (page or fill, outline, border) and the inner text area.
//
// Implementation by concern: WndText.cpp (creation, text, input), WndTextDraw.cpp (pictures,
// frames, drawing without a window).

#include <cstdint>
#include <memory>
#include <string>

#include "player/Bmp.h"
#include "player/WndObject.h"

class CObjText;
class CPlate;
class CWndPage;

namespace platform::richtext {
class RichTextView;
struct LinkHit;
}  // namespace platform::richtext

class CWndText : public CWndObject {
 public:
  CWndText();
  ~CWndText() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws a text object without a live window (page renderings); through the live window's
  // current text when the page has one.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  void Show() override;
  bool IsTransparent() override;
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;
  void ShowVariable(CVariable* variable) override;
  // Replaces the whole text, keeping the format of its first character.
  void SetText(const std::u16string& text, bool keep_modified);

  // The whole plain text into a buffer of `capacity` characters: at most capacity - 1 of them
  // and a NUL; the number copied. Nothing is written for a capacity of 0.
  int GetText(char16_t* buffer, int capacity) const;
  int GetTextLength() const;

  bool HasSelection() const;
  void ClearSelection();
  platform::richtext::RichTextView* GetView() const { return view_.get(); }

 protected:
  void OnCreate() override;
  void PaintContent(platform::DeviceContext& dc) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnLButtonUp(const platform::MouseEvent& event) override;
  void OnLButtonDblClk(const platform::MouseEvent& event) override;
  void OnMouseMove(const platform::MouseEvent& event) override;
  void OnMouseWheel(const platform::MouseEvent& event) override;
  bool OnSetCursor() override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;
  void OnActionsFired(std::int32_t trigger) override;

 private:
  CObjText& Text() const;
  int Zoom() const;
  // Outline, border width and margin, scaled: where the text area starts.
  int Inset() const;
  bool HasTextKind() const;
  void OnLinkClicked(const platform::richtext::LinkHit& link);
  bool FlowsAround() const;
  void BuildBackground(int width, int height);
  // Registers the page objects the text flows around with the layout.
  void UpdateWrapFrames();

  std::unique_ptr<platform::richtext::RichTextView> view_;
  CBmp background_;
  CBmp text_picture_;
  platform::Point pointer_;
};
