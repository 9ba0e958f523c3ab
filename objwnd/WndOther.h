#pragma once
// The window of an "other" object (applets, scripts, server pages, style sheets): content the
// player keeps a place for but does not run. Visual kinds show a framed placeholder picture;
// scripts, meta tags and style sheets get an empty, hidden window.

#include <memory>

#include "player/Bmp.h"
#include "player/WndObject.h"

class CPlate;
class CWndPage;

class CWndOther : public CWndObject {
 public:
  static constexpr int kPlaceholderBitmap = 142;

  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // The placeholder box with the picture at its own size (not zoomed); nothing for kinds that
  // are never shown.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;

 protected:
  void OnCreate() override;
  void PaintContent(platform::DeviceContext& dc) override;

 private:
  CBmp placeholder_;
};
