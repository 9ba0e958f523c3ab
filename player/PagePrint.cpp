#include "player/PagePrint.h"

void PrintTitlePages(CWndPage*) {}
