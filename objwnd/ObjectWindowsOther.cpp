/*
 * Registers document, equation, other and Ipix objects with the object factory, each with a window
 * maker and a renderer.
 */
#include "model/CWObject.h"
#include "objwnd/ObjectWindows.h"
#include "objwnd/WndDocument.h"
#include "objwnd/WndEquation.h"
#include "objwnd/WndIpix.h"
#include "objwnd/WndOther.h"
#include "player/ObjectFactory.h"

void RegisterDocumentWindow() {
  RegisterObjectWindowMaker(kObjectDocument, 0, &CWndDocument::Make);
  RegisterObjectRenderer(kObjectDocument, &CWndDocument::RenderObject);
}

void RegisterEquationWindow() {
  RegisterObjectWindowMaker(kObjectEquation, 0, &CWndEquation::Make);
  RegisterObjectRenderer(kObjectEquation, &CWndEquation::RenderObject);
}

void RegisterOtherWindow() {
  RegisterObjectWindowMaker(kObjectOther, 0, &CWndOther::Make);
  RegisterObjectRenderer(kObjectOther, &CWndOther::RenderObject);
}

// Ipix objects are made and rendered by CWndIPIX; RegisterObjectWindows calls this before
// RegisterOtherWindow.
void RegisterIpixWindow() {
  RegisterObjectWindowMaker(kObjectIpix, 0, &CWndIPIX::Make);
  RegisterObjectRenderer(kObjectIpix, &CWndIPIX::RenderObject);
}
