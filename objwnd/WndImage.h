#pragma once
// The window of an image object: its picture drawn over the page behind it (with the
// picture's transparency), stretched to the object's size. Change Contents swaps the picture
// and keeps the image centred where it was.

#include <cstdint>
#include <memory>

#include "objwnd/WndPicture.h"

class CPlate;
class CRes;
class CWndPage;

class CWndImage : public CWndPicture {
 public:
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws an image object at its place on the page: through the page's live window when it
  // has one, else from the object's file.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  bool IsTransparent() override;
  bool PaintsWholeWindow() override;
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;
  void ChangeContents(CRes* resource) override;
  void ChangeImage(CRes& resource);

 protected:
  void OnCreate() override;
  void OnMove(platform::Point position) override;
  void PaintContent(platform::DeviceContext& dc) override;
  void FollowNewSize(CRes& resource, int width, int height) override;

 private:
  void DrawClipped(platform::DeviceContext& dc, int x, int y);
  bool InsideText() const;
  // Loads the picture, places an unplaced image at its size and records its file.
  void LoadAtCreation(CRes& resource);
};
