#include "objwnd/ObjectWindows.h"

void RegisterObjectWindows() {
  RegisterTextWindow();
  RegisterImageWindow();
  RegisterButtonWindow();
  RegisterMenuWindow();
  RegisterTocWindow();
  RegisterMediaWindows();
}
