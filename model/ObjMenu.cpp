/*
 * Loads a self-drawn menu object and lays out its entries. The constructor gives the bar and popup
 * styles a font taken from the enclosing plate or the title root. LoadOwnPart then reads the bar's
 * colours and font, the entry tree, and the bar's indent and margin. The popup style starts as a
 * copy of the bar style and then reads its own values. MeasureItems is static: it turns one level
 * of entries into rectangles through a caller-supplied text measurer.
 */
#include "model/ObjMenu.h"

#include <algorithm>

#include "model/Plate.h"
#include "model/Saturate.h"
#include "model/TitleData.h"

namespace {

// Six colours in stored order, with the frame colour before the separator colour, then a nested
// font and the style flags. Returns false at the first read that fails.
bool ReadStyleColoursAndFont(LimitedReader& in, MenuStyle& style) {
  if (!in.Int(style.background_color) || !in.Int(style.text_color) || !in.Int(style.hot_background_color) ||
      !in.Int(style.hot_text_color) || !in.Int(style.frame_color) || !in.Int(style.separator_color)) {
    return false;
  }
  return in.Nested([&] { return ReadStreamLogFont(in.Stream(), style.font); }) && in.UInt(style.style_flags);
}

}  // namespace

CObjMenu::CObjMenu(CTitleData& title, CBaseObject* parent, CResRef resource, std::u16string name)
    : CCWObject(title, parent, kObjectMenu, std::move(resource), std::move(name)) {
  // Height -12 and Arial are kept only when neither an enclosing plate nor the title root is
  // found; otherwise GetFont is handed this font to fill in.
  LogFont font;
  font.height = -12;
  font.SetFaceName(u"Arial");
  std::int32_t color = 0;
  if (const CPlate* node = parent ? FindEnclosingPlate(parent) : nullptr) {
    node->GetFont(font, color);
  } else if (const CPlate* root = title.GetRoot()) {
    root->GetFont(font, color);
  }
  bar_style.font = font;
  popup_style.font = font;
  // 0x12 equals PopupFlags of the default 0x11: bit 0x1 is cleared and sub-item arrows (0x2) are
  // set.
  popup_style.style_flags = 0x12;
  popup_style.text_indent = 20;
}

ReadCount CObjMenu::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  [&] {
    if (!ReadStyleColoursAndFont(in, bar_style)) return;
    // Top-level entries are loaded at depth 0, within the record's limit from the current count.
    if (!in.Nested([&] { return LoadMenuItems(title, stream, limit, in.Count(), items, 0); })) return;
    if (!in.Int(bar_style.text_indent) || !in.Int(bar_style.line_margin)) return;
    // Any popup field not read below keeps the bar's value if reading stops early.
    popup_style = bar_style;
    popup_style.style_flags = MenuStyle::PopupFlags(bar_style.style_flags);
    if (!in.Int(popup_style.text_indent) || !in.Int(popup_style.line_margin)) return;
    // Older files keep one indent and margin for both when the bar shows sub-item arrows.
    if (title.GetFileVersion() < 10 && (bar_style.style_flags & kMenuSubItemArrows)) {
      bar_style.text_indent = popup_style.text_indent;
      bar_style.line_margin = popup_style.line_margin;
    }
    if (!ReadStyleColoursAndFont(in, popup_style)) return;
    // Applied again after reading, so a stored side-by-side bit never reaches a popup.
    popup_style.style_flags = MenuStyle::PopupFlags(popup_style.style_flags);
    std::int32_t id = 0;
    if (!in.Int(id)) return;
    LookUpResource(title, id, popup_image);
  }();
  return in.Count();
}

void CObjMenu::ResolveObjectIds(CTitleData& title) {
  for (const auto& entry : items) entry->ResolveObjectIds(title);
}

void CObjMenu::DropResource(const CRes& resource) {
  CCWObject::DropResource(resource);
  if (popup_image.Is(resource)) popup_image = {};
  for (const auto& entry : items) entry->DropResource(resource);
}

namespace {

// Pre-order: each entry comes before its sub-items, and every item gets the same owner.
void CollectEntryItems(const std::vector<std::unique_ptr<CMenuItem>>& entries, CBaseObject* owner,
                       std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) {
  for (const auto& entry : entries) {
    items.push_back(&entry->item);
    owners.push_back(owner);
    CollectEntryItems(entry->sub_items, owner, items, owners);
  }
}

}  // namespace

void CObjMenu::CollectActionItems(std::vector<CActionItem*>& action_items, std::vector<CBaseObject*>& owners) {
  CCWObject::CollectActionItems(action_items, owners);
  CollectEntryItems(items, this, action_items, owners);
}

void CObjMenu::MeasureItems(const MenuStyle& style, const LogFont& font,
                            const std::vector<std::unique_ptr<CMenuItem>>& entries, std::vector<ObjectRect>& rects,
                            ObjectPoint& size, MenuTextMeasurer& measurer) {
  constexpr std::uint32_t kMeasure = kMenuTextCalcRect | kMenuTextNoPrefix;
  constexpr std::int32_t kSideSeparatorWidth = 16;
  constexpr std::int32_t kStackedSeparatorHeight = 10;
  rects.clear();
  // No entries yields a 100 by 20 size and no rectangles.
  if (entries.empty()) {
    size = {100, 20};
    return;
  }
  // Values come from the title; the sums stop at the ends of the 32-bit range.
  const std::int64_t indent2 = 2 * std::int64_t(style.text_indent);
  const std::int64_t margin2 = 2 * std::int64_t(style.line_margin);
  // Side by side, each entry is its text width plus twice the indent wide, a separator is 16 wide,
  // and all share the tallest text height plus twice the margin. With indent 10, margin 3 and
  // texts of 40x14 and 60x14, the rectangles span x 0–60 and 60–140, and the size is 140x20.
  if (style.style_flags & kMenuSideBySide) {
    std::int64_t x = 0;
    std::int32_t height = 0;
    for (const auto& entry : entries) {
      std::int64_t width = kSideSeparatorWidth;
      if (!entry->IsSeparator()) {
        const MenuTextSize text = measurer.Measure(font, entry->text, kMeasure);
        width = text.width + indent2;
        height = std::max(height, SaturateToInt32(text.height + margin2));
      }
      rects.push_back({SaturateToInt32(x), 0, SaturateToInt32(x + width), 0});
      x += width;
    }
    for (ObjectRect& rect : rects) rect.bottom = height;
    size = {rects.back().right, height};
    return;
  }
  // In a stack, the first pass finds the tallest single-line entry, and every text row is at least
  // that tall.
  std::int32_t line_height = 0;
  for (const auto& entry : entries) {
    if (entry->IsSeparator()) continue;
    const MenuTextSize text = measurer.Measure(font, entry->text, kMeasure | kMenuTextSingleLine);
    line_height = std::max(line_height, SaturateToInt32(text.height + margin2));
  }
  std::int64_t y = 0;
  std::int32_t width = 0;
  for (const auto& entry : entries) {
    std::int64_t height = kStackedSeparatorHeight;
    if (!entry->IsSeparator()) {
      // Measured without the single-line flag, so text with line breaks can make its row taller.
      const MenuTextSize text = measurer.Measure(font, entry->text, kMeasure);
      height = std::max<std::int64_t>(text.height + margin2, line_height);
      width = std::max(width, SaturateToInt32(text.width + indent2));
    }
    rects.push_back({0, SaturateToInt32(y), 0, SaturateToInt32(y + height)});
    y += height;
  }
  // Every row takes the widest entry's width.
  for (ObjectRect& rect : rects) rect.right = width;
  size = {width, rects.back().bottom};
}
