#pragma once
// The window of an animation object: an animated GIF played over the page behind it, with
// trigger 6 (done playing) when the animation runs out. Flash movies have no player on this
// platform: their window shows the page behind it and answers the Flash commands by doing
// nothing.

#include <cstdint>
#include <memory>

#include "objwnd/GifAnim.h"
#include "player/WndObject.h"

class CObjAnimImage;
class CPlate;
class CRes;
class CWndPage;

class CWndAnimImage : public CWndObject {
 public:
  // Null when the object's GIF file does not load: the page then goes without the window.
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  // Draws an animation object at its place on the page: through the page's live window when
  // it has one, else the first frame of its file.
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);

  CWndAnimImage();
  ~CWndAnimImage() override;

  bool Play() override;
  bool Stop() override;
  bool Pause() override;
  bool IsPlaying() override;
  bool IsTransparent() override;
  void Draw(platform::DeviceContext& dc, int x, int y, bool force) override;
  void GrabBackground() override;
  void ChangeContents(CRes* resource) override;
  // Loads another animation in place of the current one; false when its file does not load.
  bool ChangeAnimation(CRes& resource);

  CGifAnim* Animation() const { return gif_.get(); }
  bool IsFlash() const;

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  void OnSize(platform::Size size) override;
  void PaintContent(platform::DeviceContext& dc) override;
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;

 private:
  CObjAnimImage& Anim() const;
  void PlaceUnplaced(int width, int height);
  // Reloads the animation when its file changed; 1 when it did.
  platform::LRESULT RecheckMedia();
  void RecomposeAround(const platform::Rect& old_rect);

  std::unique_ptr<CGifAnim> gif_;
};
