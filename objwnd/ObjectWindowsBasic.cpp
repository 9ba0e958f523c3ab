#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndButton.h"
#include "objwnd/WndImage.h"
#include "player/ObjectFactory.h"

void RegisterImageWindow() {
  RegisterObjectWindowMaker(kObjectImage, 0, &CWndImage::Make);
  RegisterObjectRenderer(kObjectImage, &CWndImage::RenderObject);
}

void RegisterButtonWindow() {
  RegisterObjectWindowMaker(kObjectButton, 0, &CWndButton::Make);
  RegisterObjectRenderer(kObjectButton, &CWndButton::RenderObject);
}
