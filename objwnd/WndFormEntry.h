#pragma once
// The window of a text entry ("ENTY"): an edit control bound to the element's variable in both
// directions. The learner's typing sets the variable and fires the change actions when the text
// differs from the value before; an entry of a question feeds the question's answer instead.

#include <memory>

#include "objwnd/TabNotifyControls.h"
#include "player/WndObject.h"

class CObjFormEntry;
class CPlate;
class CWndPage;

class CWndFormEntry : public CWndObject {
 public:
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws the entry at its place on the page: through the page's live window when it has one.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void ShowVariable(CVariable* variable) override;
  void ResetValue() override;

  CTabNotifyEdit& Control() { return edit_; }

 protected:
  void OnCreate() override;
  void OnSetFocus(platform::Window* previous) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;
  void PaintContent(platform::DeviceContext& /*dc*/) override {}

 private:
  CObjFormEntry& Entry() const;
  void OnTextChanged();

  CTabNotifyEdit edit_;
  platform::LogFont font_;
  platform::COLORREF text_colour_ = 0;
  platform::COLORREF back_colour_ = 0xFFFFFF;
};

// The drawing of an entry in page pictures: a black-edged box in the back colour with the text
// in it (on one line, centred vertically, unless `multi_line`).
void DrawSingleLineEntry(platform::DeviceContext& dc, const platform::Rect& box, const std::u16string& text,
                         bool password, const platform::LogFont& font, platform::COLORREF text_colour,
                         platform::COLORREF back_colour, bool multi_line = false);
