#pragma once
// The window of a text block: the object's rich text over its fill or the page behind it,
// inside an outline, a flat or bevelled border and an inner margin. Its hyperlinks post their
// actions to the page's executor. The text is laid out by the rich-text kit and drawn through
// two pictures: the background (page or fill, outline, border) and the inner text area.
//
// Implementation by concern: WndText.cpp (creation, text, input), WndTextDraw.cpp (pictures,
// frames, drawing without a window), WndTextScrollBar.cpp (the bar of a text that scrolls).

#include <cstdint>
#include <memory>
#include <string>

#include "player/Bmp.h"
#include "player/WndObject.h"

class CObjText;
class CPlate;
class CTextScrollBar;
class CWndPage;

namespace platform::richtext {
class RichTextView;
struct LinkHit;
struct CharFormat;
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
  // The page's font (face, size, style, character set) and text colour as the default format
  // of its texts, on screen and off.
  static platform::richtext::CharFormat PageDefaultFormat(const CPlate* page);
  // A stored border or margin in pixels at the zoom (percent), within what any window can hold.
  static int ScaledWidth(std::int64_t stored, int zoom);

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

  bool HasSelection() const override;
  void ClearSelection();
  // WM_COMMAND to the text area: Copy (57634) puts the selection on the clipboard.
  void SendEditCommand(int id) override;

  bool InsertInlineWindow(CWndObject* window, CCWObject* model) override;
  bool MoveInlineWindow(CWndObject* window, int width, int height) override;
  CWndObject* FindInlineWindow(const CCWObject& model) const;
  // The inner text area as last drawn (objects inside the text take their background from it)
  // and where it starts in the window.
  const CBmp& TextPicture() const { return text_picture_; }
  platform::Point TextPictureOrigin() const { return text_origin_; }
  platform::richtext::RichTextView* GetView() const { return view_.get(); }

 protected:
  void OnCreate() override;
  void PaintContent(platform::DeviceContext& dc) override;
  void OnSize(platform::Size size) override;
  void OnKeyDown(const platform::KeyEvent& event) override;
  void OnLButtonDown(const platform::MouseEvent& event) override;
  void OnLButtonUp(const platform::MouseEvent& event) override;
  void OnLButtonDblClk(const platform::MouseEvent& event) override;
  void OnMouseMove(const platform::MouseEvent& event) override;
  void OnMouseWheel(const platform::MouseEvent& event) override;
  void OnCaptureLost(platform::Window* next) override;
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
  // The text area's input events before it handles them; see platform::richtext::InputEvent.
  int OnKitEvent(int event, int value);
  void AfterKitEvent(int event, int value);
  // After a copy: web and mail addresses in place of the title's link numbers.
  void RewriteClipboardLinks();
  bool IsQuestionObject() const;
  CWndObject* FindInlineWindow(int id) const;
  void StoreInlinePlace(CWndObject& child);
  // The text area reports an inline window's drawing state (3 hidden, 4 shown) and its place.
  platform::LRESULT OnInlineState(int id, int state);
  platform::LRESULT OnInlinePlaced(int id, platform::Point place);
  bool FlowsAround() const;
  // The width the scroll bar takes from the text area: none for a text that does not scroll.
  int ScrollBarWidth() const;
  // The bar at the right of a text area of the given size, for the view's current scroll.
  // `shift` moves it, for a picture that holds part of the text area.
  CTextScrollBar ScrollBar(int width, int height, platform::Point shift = {}) const;
  // A press on the scroll bar (in text area coordinates); false when the point is not on it.
  bool PressScrollBar(platform::Point point);
  void ScrollTo(int y);
  // The background of a block of width x height, only its part `part` (client coordinates).
  void BuildBackground(int width, int height, const platform::Rect& part);
  // Registers the page objects the text flows around with the layout.
  void UpdateWrapFrames();
  // Draws the block without the windows inside it; false when those are not to be drawn either.
  bool DrawBlock(platform::DeviceContext& dc, int x, int y, bool force);

  std::unique_ptr<platform::richtext::RichTextView> view_;
  // The pictures hold only the part of the client area that lies on the page: background_
  // that part (drawn_part_), text_picture_ its part of the text area, from text_origin_.
  CBmp background_;
  CBmp text_picture_;
  platform::Rect drawn_part_;
  platform::Point text_origin_;
  platform::Point pointer_;
  // While the learner drags the scroll bar's thumb: the pointer's distance below its top.
  int thumb_grip_ = -1;
  // Held while inline windows are inserted, so the page does not compose objects inside.
  bool editing_ = false;
};

// Notifications of the text area, as messages to the text window.
inline constexpr std::uint32_t kMsgTextInlineState = 2743;
inline constexpr std::uint32_t kMsgTextInlinePlaced = 2744;
