/*
 * Registers the object window kinds by calling each kind's registration in turn; the background
 * sound is registered inside RegisterMediaWindows.
 */
#include "objwnd/ObjectWindows.h"

void RegisterObjectWindows() {
  RegisterTextWindow();
  RegisterImageWindow();
  RegisterButtonWindow();
  RegisterFormWindows();
  RegisterMenuWindow();
  RegisterTocWindow();
  RegisterProgressBarWindow();
  RegisterTestTimerWindow();
  RegisterReferenceListWindow();
  RegisterMediaWindows();
  RegisterAnimImageWindow();
  RegisterDocumentWindow();
  RegisterEquationWindow();
  RegisterIpixWindow();
  RegisterOtherWindow();
}
