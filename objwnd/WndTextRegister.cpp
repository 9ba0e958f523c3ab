/*
 * Registers the text object's window maker and its renderer under kObjectText.
 */
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndText.h"
#include "player/ObjectFactory.h"

void RegisterTextWindow() {
  RegisterObjectWindowMaker(kObjectText, 0, &CWndText::Make);
  RegisterObjectRenderer(kObjectText, &CWndText::RenderObject);
}
