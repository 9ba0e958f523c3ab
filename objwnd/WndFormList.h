#pragma once
// The window of a list box ("LIST") or drop-down list ("COMB"). The items come from the element;
// the selection comes from the bound variable (or the question) and goes back to it normalised:
// items the list does not hold are dropped, several chosen items are joined by ",". A change by
// the learner fires the change actions when the value differs from the one before.

#include <memory>
#include <string>

#include "objwnd/TabNotifyControls.h"
#include "player/WndObject.h"

class CBaseObject;
class CObjFormList;
class CPlate;
class CWndPage;
class IQuestion;

class CWndFormList : public CWndObject {
 public:
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void ShowVariable(CVariable* variable) override;
  void ResetValue() override;

  bool IsDropDown() const;
  // The control: a list box or (IsDropDown) a drop-down list.
  CTabNotifyListbox& List() { return list_; }
  CTabNotifyCombo& Combo() { return combo_; }
  // The drop-down list's selected item, or -1; clearing it (-1) tells nobody.
  int GetComboSelection() const { return combo_.GetCurSel(); }
  void ClearComboSelection() { combo_.SetCurSel(-1); }

 protected:
  void OnCreate() override;
  void OnSetFocus(platform::Window* previous) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;
  void PaintContent(platform::DeviceContext& /*dc*/) override {}

 private:
  CObjFormList& ListModel() const;
  bool MultiSelect() const;
  void Fill();
  // Selects what the value names; returns the value as the list holds it.
  std::u16string SelectValue(const std::u16string& value);
  void SelectFromVariable();
  std::u16string SelectedTexts() const;
  void OnSelChange();
  void OnSelEndOk();
  std::u16string OrdinalChoice(const CBaseObject& object, IQuestion& question);

  CTabNotifyListbox list_;
  CTabNotifyCombo combo_;
  platform::LogFont font_;
  platform::COLORREF text_colour_ = 0;
  platform::COLORREF back_colour_ = 0xFFFFFF;
};
