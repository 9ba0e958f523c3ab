#pragma once
// Pictures of image and button objects: loaded from the title package or the resource's file
// and scaled to the view's zoom.

#include <string>

class CBmp;
class CRes;
class CWndObject;

// The zoom of the page the window lies on, in percent (100 without a page).
int PageZoom(const CWndObject& window);

// Loads the resource's picture and scales it to `zoom`. Alpha pictures and metafiles keep
// their size (they are stretched when drawn). False when it does not load.
bool LoadObjectPicture(CRes& resource, CBmp& picture, int zoom, bool show_errors);

// The size at which a loaded picture shows at `zoom` (scaled pictures already have it).
void DisplaySize(const CBmp& picture, int zoom, int& width, int& height);
