#pragma once
// A menu bar that the player draws itself: entries shown side by side or stacked, with
// cascading popups. The bar and the popups each have a style; the object's resource is the
// bar's background image.

#include <memory>
#include <vector>

#include "model/CWObject.h"
#include "model/LogFont.h"
#include "model/MenuItem.h"
#include "model/MenuTextMeasurer.h"

enum MenuStyleFlags : std::uint32_t {
  kMenuSideBySide = 0x1,
  kMenuSubItemArrows = 0x2,
  kMenuItemFrame = 0x4,
  kMenuShaded = 0x10,
  kMenuOutline = 0x20,
  kMenuAlignLeft = 0x100,
  kMenuAlignRight = 0x200,
};

struct MenuStyle {
  std::int32_t background_color = 0xDEEBEF;
  std::int32_t text_color = 0;
  std::int32_t hot_background_color = 0xC66931;
  std::int32_t hot_text_color = 0xFFFFFF;
  std::int32_t separator_color = 0;
  LogFont font;
  std::int32_t frame_color = 0;
  std::uint32_t style_flags = 0x11;
  std::int32_t text_indent = 10;  // pixels
  std::int32_t line_margin = 3;   // pixels

  // Popups never lay their entries side by side and always show sub-item arrows.
  static std::uint32_t PopupFlags(std::uint32_t flags) { return (flags & ~kMenuSideBySide) | kMenuSubItemArrows; }
};

class CObjMenu : public CCWObject {
 public:
  CObjMenu(CTitleData& title, CBaseObject* parent, CResRef resource = {}, std::u16string name = {});

  bool HasClickAction() const override { return true; }
  bool IsResizable() const override { return false; }
  void ResolveObjectIds(CTitleData& title) override;
  void DropResource(const CRes& resource) override;
  // The base list, then every entry's item depth first, with the menu as owner.
  void CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) override;

  // Lays out one level of entries in pixels at a zoom of 100 percent: the bar (bar style and
  // font, top-level entries) or one popup (popup style and font, an entry's sub-items).
  static void MeasureItems(const MenuStyle& style, const LogFont& font,
                           const std::vector<std::unique_ptr<CMenuItem>>& items, std::vector<ObjectRect>& rects,
                           ObjectPoint& size, MenuTextMeasurer& measurer);

  std::vector<std::unique_ptr<CMenuItem>> items;
  MenuStyle bar_style;
  MenuStyle popup_style;
  CResRef popup_image;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};
