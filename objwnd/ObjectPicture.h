#pragma once
// Pictures of image and button objects: loaded from the title package or the resource's file,
// scaled to the view's zoom and drawn at the object's size.

#include <functional>
#include <string>

#include "platform/win/DeviceContext.h"

class CBaseObject;
class CBmp;
class CCWObject;
class CRes;
class CWndObject;

// The zoom of the page the window lies on, in percent (100 without a page).
int PageZoom(const CWndObject& window);

// Loads the resource's picture and scales it to `zoom`. Alpha pictures and metafiles keep
// their size (they are stretched when drawn). False when it does not load.
bool LoadObjectPicture(CRes& resource, CBmp& picture, int zoom, bool show_errors);

// The size at which a loaded picture shows at `zoom` (scaled pictures already have it).
void DisplaySize(const CBmp& picture, int zoom, int& width, int& height);

// Draws the picture at (x, y): at its own size when that is width by height, else stretched to it.
// Nothing for an empty picture.
void DrawStretched(const CBmp& picture, platform::DeviceContext& dc, int x, int y, int width, int height);

// Draws the window at (x, y) over the page behind the part of it that shows (VisiblePart): the
// left half of `background` (twice the part's width, taken anew when smaller) is restored from
// its clean right half, `draw` draws the window into it with its corner at (left, top), and the
// result is copied to `dc`. Nothing when no background can be taken.
void DrawOverBackground(CWndObject& window, CBmp& background, platform::DeviceContext& dc, int x, int y,
                        const std::function<void(platform::DeviceContext& work, int left, int top)>& draw);
// The same for the picture stretched to width by height.
void DrawOverBackground(CWndObject& window, CBmp& background, const CBmp& picture, platform::DeviceContext& dc, int x,
                        int y, int width, int height);

// Draws the resource's picture, loaded without zoom, in `place`, clipped to the model's containing
// text as placed on `page_node`: a picture object drawn without its window. False when the picture
// does not load.
bool DrawResourcePicture(CRes& resource, const CCWObject& model, const CBaseObject* page_node,
                         platform::DeviceContext& dc, const platform::Rect& place);
