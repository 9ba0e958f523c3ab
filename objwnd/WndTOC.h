#pragma once
// The window of a table of contents: part of the title tree shown as a list, a tree or a
// drop-down list. Choosing an entry goes to its node through the executor; page changes of
// the frame the table follows select the page, or its nearest listed level above it, without
// going anywhere.

#include <cstdint>
#include <memory>

#include "objwnd/WndTOCContents.h"
#include "objwnd/WndTOCControl.h"
#include "player/WndObject.h"

class CObjTOC;
class CPlate;
class CWndPage;

class CWndTOC : public CWndObject, public ITocControlOwner {
 public:
  // Control ids of the three forms.
  static constexpr int kListId = 99;
  static constexpr int kTreeId = 100;
  static constexpr int kDropDownId = 101;
  // Posted to itself after an expansion left nothing selected.
  static constexpr std::uint32_t kMsgEndSuppressSelection = 7993;

  CWndTOC();
  ~CWndTOC() override;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;

  CObjTOC& Toc() const;
  CTOCControl* Control() const { return control_.get(); }
  int ItemHeight() const { return style_.item_height; }
  bool IsSelectionSuppressed() const { return suppress_selection_; }
  // The background: the model's colour, or the page's with -1.
  platform::COLORREF BackgroundColour() const { return style_.background; }

  // What the control reports and asks for.
  void OnTocSelChange(int entry, TocSelectCause cause) override;
  void OnTocItemExpanded(int entry) override;
  void DrawTocEntry(platform::DeviceContext& dc, const platform::Rect& rect, int entry, bool selected) override;

 protected:
  void OnCreate() override;
  void OnSize(platform::Size size) override;
  void PaintContent(platform::DeviceContext& dc) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  void Fill();
  void FitDropDown();
  void RequestGoTo(CPlate* node);
  void FollowPage(CPlate* page);

  std::unique_ptr<CTOCControl> control_;
  TocStyle style_;
  bool suppress_selection_ = false;
};
