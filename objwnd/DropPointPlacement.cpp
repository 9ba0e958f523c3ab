/*
 * Centres an object window on the drop point that its model object is paired with, and keeps the
 * window's size.
 */
#include "objwnd/DropPointPlacement.h"

#include "model/CWObject.h"
#include "player/WndObject.h"
#include "player/WndObjectPage.h"

bool PlaceOnPairedDropPoint(CWndObject& window) {
  IWndObjectPage* page = window.GetPage();
  if (!page || !window.GetModelObject()) return false;
  platform::Point centre;
  if (!page->PairedDropPoint(*window.GetModelObject(), centre)) return false;
  const platform::Rect r = window.WindowRect();
  const platform::Rect on_page = window.PageRectOnPage();
  // This is the gap between the centre of the page rect and the drop point. For example, a rect
  // spanning 100..140 has centre 120, so a drop point at x = 150 gives dx = 30. The same offset
  // then moves WindowRect.
  const int dx = centre.x - (on_page.left + on_page.right) / 2, dy = centre.y - (on_page.top + on_page.bottom) / 2;
  window.Move(r.Offset(dx, dy));
  return true;
}
