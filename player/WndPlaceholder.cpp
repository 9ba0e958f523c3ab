#include "player/WndPlaceholder.h"

// Shows the page behind it, as if it were not there.
void CWndPlaceholder::PaintContent(platform::DeviceContext& dc) { DrawPageBehind(dc); }
