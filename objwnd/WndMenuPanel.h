#pragma once
// What the menu bar and its popups share: the layout of one level of entries and the drawing
// of a panel of entries with its background, border, texts, arrows and the highlighted entry.

#include <memory>
#include <vector>

#include "model/MenuItem.h"
#include "model/ObjMenu.h"
#include "platform/win/Geometry.h"

class CBmp;

namespace platform {
class DeviceContext;
}

// The entries' rectangles (panel coordinates) and the panel's size, the font already zoomed.
void LayoutMenuItems(const MenuStyle& style, const LogFont& font, const std::vector<std::unique_ptr<CMenuItem>>& items,
                     std::vector<platform::Rect>& rects, platform::Size& size);

// The index of the first rectangle holding the point, or -1.
int MenuItemAt(const std::vector<platform::Rect>& rects, platform::Point point);

// Tiles the picture over the rectangle from its top-left corner.
void TileMenuPicture(platform::DeviceContext& dc, const CBmp& picture, const platform::Rect& rect);

struct MenuPanel {
  const std::vector<std::unique_ptr<CMenuItem>>* items = nullptr;
  const std::vector<platform::Rect>* rects = nullptr;
  const MenuStyle* style = nullptr;
  const LogFont* font = nullptr;  // zoomed
  platform::Size size;
  int hot = -1;
  int zoom = 100;
  // Tiled over the panel before the entries are drawn.
  const CBmp* background = nullptr;
  // Drawn back under the highlighted entry when the style has no hot colour (panel
  // coordinates; the bar's page copy, a popup's picture of what lies under it).
  const CBmp* hot_background = nullptr;
};

// Draws the panel with its top-left corner at (x, y).
void DrawMenuPanel(platform::DeviceContext& dc, const MenuPanel& panel, int x, int y);
