#pragma once
// What a table of contents lists and how its entries look: shared by the table's window and
// by page renderings that draw a table without one.

#include "objwnd/WndTOCControl.h"
#include "platform/win/GdiTypes.h"

class CObjTOC;
class CPlate;

struct TocStyle {
  int zoom = 100;
  // The font's height with its external leading, at least 20 pixels at zoom 100.
  int item_height = 20;
  platform::COLORREF background = 0xFFFFFF;
  platform::COLORREF text = 0;
  bool icons = false;
  TocControlLook control;
};

// The style at the zoom; the background of -1 is that of `page` (or of the table's own level).
TocStyle MakeTocStyle(const CObjTOC& toc, int zoom, const CPlate* page);
TocControlKind TocKindOf(const CObjTOC& toc);
int TocControlIdOf(const CObjTOC& toc);

// Adds the table's entries to an empty control; answers the entry of the current page, or -1.
int FillTocControl(CTOCControl& control, const CObjTOC& toc, const CPlate* current_page);

// Draws a list or drop-down entry: its icon and name indented by the node's depth, in the
// complementary colours when selected.
void DrawTocListEntry(platform::DeviceContext& dc, const platform::Rect& rect, const TocEntry& entry,
                      const TocStyle& style, bool selected);
