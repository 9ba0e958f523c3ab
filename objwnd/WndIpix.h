#pragma once
// The window of an IPIX panorama: the viewer plug-in attaches to the window, loads the
// panorama and draws and navigates it there by itself. Without the plug-in the object is not
// shown (message 32043). Page renderings draw a framed placeholder picture in its place.

#include <memory>

#include "player/WndObject.h"

class CPlate;
class CRes;
class CWndPage;

namespace platform::media {
class IpixPlugin;
}

class CWndIPIX : public CWndObject {
 public:
  static constexpr int kPlaceholderBitmap = 141;
  static constexpr int kDefaultWidth = 300;
  static constexpr int kDefaultHeight = 200;

  explicit CWndIPIX(std::unique_ptr<platform::media::IpixPlugin> plugin);
  ~CWndIPIX() override;

  // Opens the plug-in for the window; without it message 32043 and no window.
  static std::unique_ptr<CWndObject> Make(CCWObject& model);
  static void RenderObject(CWndPage* page, platform::DeviceContext& dc, CCWObject& model, const CPlate& node, int x,
                           int y);
  // The size a panorama is given on the page, whatever its own.
  static void GetIpixSize(int& width, int& height);

  void ChangeContents(CRes* resource) override;
  // Shows the resource's panorama in the window; false when the viewer refuses it.
  bool AttachAndLoad(CRes& resource);
  void ChangeIPIX(CRes& resource);

  bool HasViewer() const { return viewer_ != nullptr; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;
  // The viewer paints the window.
  void PaintContent(platform::DeviceContext& /*dc*/) override {}
  // A panorama keeps the right button for itself: no right-click actions.
  void OnRButtonDown(const platform::MouseEvent& /*event*/) override {}

 private:
  void DetachViewer();

  std::unique_ptr<platform::media::IpixPlugin> plugin_;
  void* viewer_ = nullptr;
};
