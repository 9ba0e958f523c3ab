#pragma once
// Objects placed inside a text block draw over the text's inner area rather than the page,
// clipped to it.

#include "platform/win/DeviceContext.h"

class CBaseObject;
class CBmp;
class CCWObject;
class CWndObject;
class CWndText;

// The text window the object window sits in, or null.
CWndText* ContainingText(const CWndObject& window);

// The picture behind the window and where the window's top-left corner lies in it: the text's
// inner area for an object inside a text, else the page picture. Null while it holds nothing.
const CBmp* BackgroundUnder(CWndObject& window, int& x, int& y);

// Copies the picture under the part of the window that shows (VisiblePart) twice, side by side,
// into `background` (made twice the part's width when smaller): the left half to compose a frame
// in, the right half kept clean.
// Inside a text not drawn yet the window's background is marked stale, to be taken when it has
// been. False when nothing was copied.
bool GrabBackgroundTwice(CWndObject& window, CBmp& background);

// For an object inside a text: whether that text is shown (or about to be), so the object may draw.
bool ContainingTextShows(const CWndObject& window);

// Limits drawing at (x, y) to the containing text's inner area; the saved state to restore with
// dc.RestoreDC, or 0 when nothing was clipped.
int ClipInsideText(const CWndObject& window, platform::DeviceContext& dc, int x, int y);

// The same for drawing without a window: the object drawn at (x, y), its containing text
// (its parent) placed on the page node.
int ClipModelInsideText(const CCWObject& model, const CBaseObject* page_node, platform::DeviceContext& dc, int x,
                        int y);
