#pragma once
// Draws a whole page, background and objects, into a device context without live windows:
// the rendering of the new page for a page transition, and the printed page.

class CCWObject;
class CPlate;
class CWndPage;

namespace platform {
class DeviceContext;
}

// Renders `page` at (x, y) of `dc`, width by height (-1 for the page's own size). With a page
// window, objects that have a window there are drawn only when that window is visible; with
// `offscreen` (a page not on screen) objects that start hidden or appear with an effect are
// left out.
void RenderPageToBitmap(platform::DeviceContext& dc, CWndPage* page_window, CPlate& page, int width, int height, int x,
                        int y, bool offscreen);

// For an object's own rendering: draws the object's live window on `page_window` at the
// object's place on `node`, offset by (x, y). False when there is no such window.
bool DrawLiveObjectWindow(CWndPage* page_window, platform::DeviceContext& dc, CCWObject& model, const CPlate& node,
                          int x, int y);
