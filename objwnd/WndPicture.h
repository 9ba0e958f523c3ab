#pragma once
// What image and equation windows share: a picture from the object's resource, a buffer that
// keeps the page under the window, and the media recheck that reloads the picture when its
// file changed.

#include <cstdint>

#include "player/Bmp.h"
#include "player/WndObject.h"

class CRes;

class CWndPicture : public CWndObject {
 public:
  const CBmp& Picture() const { return picture_; }

 protected:
  platform::LRESULT OnMessage(std::uint32_t message, platform::WPARAM wparam, platform::LPARAM lparam) override;
  // A window at the picture's own size whose new picture has another size: the object has
  // taken the new width and height; the window follows them.
  virtual void FollowNewSize(CRes& resource, int width, int height) = 0;

  CBmp picture_;
  // Left half: where a frame is composed; right half: the page under the window.
  CBmp background_;

 private:
  // Reloads the picture when its file changed; 1 when it did.
  platform::LRESULT RecheckMedia();
};
