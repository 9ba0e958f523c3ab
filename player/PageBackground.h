#pragma once
// A page's background: its colour, and its picture tiled from the page's top-left corner.

#include "platform/win/GdiTypes.h"
#include "platform/win/Geometry.h"

class CBmp;
class CRes;

namespace platform {
class DeviceContext;
}

// Fills `area` with the colour (a stored colour, 0x00BBGGRR) and tiles the picture over it,
// the tiles placed from (0, 0) row by row, each row left to right.
void PaintPageBackground(platform::DeviceContext& dc, const platform::Rect& area, platform::COLORREF colour,
                         const CBmp* picture);

// Loads a page's background picture from its packaged bytes or its file; false (with the
// image loader's message when asked) when it does not load.
bool LoadBackgroundPicture(CRes& resource, CBmp& picture, bool show_errors);

// The picture scaled to a zoom in percent (itself at 100). A picture with alpha and a metafile
// keep their own size at every zoom (button strips, page backgrounds and object pictures alike).
void ZoomPicture(CBmp& picture, int zoom);
