#pragma once
// The window of an image object: its picture drawn over the page behind it (with the
// picture's transparency), stretched to the object's size. Change Contents swaps the picture
// and keeps the image centred where it was.

#include <cstdint>
#include <memory>

#include "player/Bmp.h"
#include "player/WndObject.h"

class CPlate;
class CRes;
class CWndPage;

class CWndImage : public CWndObject {
 public:
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws an image object at its place on the page: through the page's live window when it
  // has one, else from the object's file.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  bool IsTransparent() override;
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;
  void ChangeContents(CRes* resource) override;
  void ChangeImage(CRes& resource);

  const CBmp& Picture() const { return picture_; }

 protected:
  void OnCreate() override;
  void OnMove(platform::Point position) override;
  void PaintContent(platform::DeviceContext& dc) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  void DrawClipped(platform::DeviceContext& dc, int x, int y);
  bool InsideText() const;
  // Loads the picture, places an unplaced image at its size and records its file.
  void LoadAtCreation(CRes& resource);
  // Reloads the picture when its file changed; 1 when it did.
  platform::LRESULT RecheckMedia();

  CBmp picture_;
  // Left half: where a frame is composed; right half: the page under the window.
  CBmp background_;
};
