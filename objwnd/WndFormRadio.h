#pragma once
// The window of a radio button ("RADO") or check box ("CHKB"). The button never changes by
// itself: a click checks a radio button (and unchecks the others of its group or question) or
// toggles a check box, writes the bound variable ("on" or empty) or the group's variable (the
// button's name), and fires the change actions when the state changed. A title's custom glyph
// pictures are drawn in place of the platform's.

#include <memory>
#include <string>

#include "objwnd/TabNotifyControls.h"
#include "player/Bmp.h"
#include "player/ObjectCommands.h"
#include "player/WndObject.h"

class CObjFormRadio;
class CPlate;
class CWndPage;

class CWndFormRadio : public CWndObject, public IRadioControl {
 public:
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;
  void ShowVariable(CVariable* variable) override;
  void ResetValue() override;
  void SetChecked(bool checked) override;
  bool IsChecked() const { return checked_; }
  bool HasCustomGlyphs() const { return custom_glyphs_; }

  CTabNotifyButton& Control() { return button_; }

 protected:
  void OnCreate() override;
  void OnSetFocus(platform::Window* previous) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;
  void PaintContent(platform::DeviceContext& dc) override;

 private:
  CObjFormRadio& Radio() const;
  bool IsRadio() const;
  bool InitialState();
  void OnClicked();
  void DrawItem(const platform::DrawItemInfo& item);
  void WriteBound(bool checked);
  void RefreshGlyph();

  CTabNotifyButton button_;
  platform::LogFont font_;
  platform::COLORREF text_colour_ = 0;
  CBmp background_;
  bool checked_ = false;
  bool guard_ = false;
  bool custom_glyphs_ = false;
};
