/*
 * Registers image, button, progress bar, test timer and reference list objects with the object
 * factory. Each gets a window maker, and all but the test timer also get a renderer that draws the
 * object without its window.
 */
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndButton.h"
#include "objwnd/WndImage.h"
#include "objwnd/WndProgressBar.h"
#include "objwnd/WndReferenceList.h"
#include "objwnd/WndTestTimer.h"
#include "player/ObjectFactory.h"

void RegisterImageWindow() {
  RegisterObjectWindowMaker(kObjectImage, 0, &CWndImage::Make);
  RegisterObjectRenderer(kObjectImage, &CWndImage::RenderObject);
}

void RegisterButtonWindow() {
  RegisterObjectWindowMaker(kObjectButton, 0, &CWndButton::Make);
  RegisterObjectRenderer(kObjectButton, &CWndButton::RenderObject);
}

void RegisterProgressBarWindow() {
  RegisterObjectWindowMaker(kObjectProgressBar, 0, &CWndProgressBar::Make);
  RegisterObjectRenderer(kObjectProgressBar, &CWndProgressBar::RenderObject);
}

// Only a window maker here, so no renderer draws a test timer without its window.
void RegisterTestTimerWindow() { RegisterObjectWindowMaker(kObjectTestTimer, 0, &CWndTestTimer::Make); }

void RegisterReferenceListWindow() {
  RegisterObjectWindowMaker(kObjectReferenceList, 0, &CWndReferenceList::Make);
  RegisterObjectRenderer(kObjectReferenceList, &CWndReferenceList::RenderObject);
}
