/*
 * Registers audio, video and animated image objects with the object factory, each with a window
 * maker and a renderer.
 */
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndAnimImage.h"
#include "objwnd/WndAudio.h"
#include "objwnd/WndVideo.h"
#include "player/ObjectFactory.h"

void RegisterMediaWindows() {
  RegisterObjectWindowMaker(kObjectAudio, 0, &CWndAudio::Make);
  RegisterObjectRenderer(kObjectAudio, &CWndAudio::RenderObject);
  RegisterObjectWindowMaker(kObjectVideo, 0, &CWndVideo::Make);
  RegisterObjectRenderer(kObjectVideo, &CWndVideo::RenderObject);
  // The page's background sound is registered with the media windows, so it is not listed on its
  // own in RegisterObjectWindows.
  RegisterBackgroundSound();
}

void RegisterAnimImageWindow() {
  RegisterObjectWindowMaker(kObjectAnimImage, 0, &CWndAnimImage::Make);
  RegisterObjectRenderer(kObjectAnimImage, &CWndAnimImage::RenderObject);
}
