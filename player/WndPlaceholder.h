#pragma once
// The window of an object whose own window class is not built yet: it draws nothing, but is
// shown, hidden, moved, resized and triggered like any object window, so the page's actions
// work around it.

#include "player/WndObject.h"

class CWndPlaceholder : public CWndObject {
 public:
  using CWndObject::CWndObject;

 protected:
  void PaintContent(platform::DeviceContext& dc) override;
};
