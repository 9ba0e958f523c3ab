#pragma once
// The window of an equation object: the equation's stored picture drawn over the page behind
// it and stretched to the object's size. Without a picture the window shows the page.

#include <memory>

#include "player/Bmp.h"
#include "player/WndObject.h"

class CPlate;
class CWndPage;

class CWndEquation : public CWndObject {
 public:
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws an equation at its place on the page: through the page's live window when it has
  // one, else from the object's file (a white box without one).
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  bool IsTransparent() override { return true; }
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;

  const CBmp& Picture() const { return picture_; }

 protected:
  void OnCreate() override;
  void OnMove(platform::Point position) override;
  void PaintContent(platform::DeviceContext& dc) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  bool InsideText() const;
  // Reloads the picture when its file changed; 1 when it did.
  platform::LRESULT RecheckMedia();

  CBmp picture_;
  // Left half: where a frame is composed; right half: the page under the window.
  CBmp background_;
};
