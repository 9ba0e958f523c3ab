#pragma once
// The window of an equation object: the equation's stored picture drawn over the page behind
// it and stretched to the object's size. Without a picture the window shows the page.

#include <memory>

#include "objwnd/WndPicture.h"

class CPlate;
class CWndPage;

class CWndEquation : public CWndPicture {
 public:
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws an equation at its place on the page: through the page's live window when it has
  // one, else from the object's file (a white box without one).
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  bool IsTransparent() override { return true; }
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;

 protected:
  void OnCreate() override;
  void OnMove(platform::Point position) override;
  void PaintContent(platform::DeviceContext& dc) override;
  void FollowNewSize(CRes& resource, int width, int height) override;

 private:
  bool InsideText() const;
};
