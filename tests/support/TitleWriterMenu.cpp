// Menu and reference list records of the title writer.
#include "tests/support/TitleWriter.h"

namespace titlewriter {

namespace {

// Writes one style in a fixed order: four colours, frame, separator, the font's own fields, then
// the flag word. MenuOwn calls it for both the bar and the popup, so both share this layout.
void WriteStyle(Record& record, const MenuStyleFields& style) {
  record.Int(style.background).Int(style.text).Int(style.hot_background).Int(style.hot_text);
  record.Int(style.frame).Int(style.separator);
  style.font.WriteTo(record);
  record.UInt(style.flags);
}

}  // namespace

// Recurses through the sub-items: each item writes its sub-item count and then each sub-item's
// full body. The whole is prefixed by its size plus 4 for the prefix word itself.
Record TitleWriter::MenuItemBody(const MenuItemFields& item) const {
  Record fields = NewRecord();
  fields.String(item.text).Append(ActionItemBody(item.item)).UInt(item.flags);
  fields.UInt(std::uint32_t(item.sub_items.size()));
  for (const MenuItemFields& sub : item.sub_items) fields.Append(MenuItemBody(sub));
  Record body = NewRecord();
  body.UInt(std::uint32_t(fields.Size() + 4)).Append(fields);
  return body;
}

Record TitleWriter::MenuOwn(const MenuFields& menu) const {
  Record own = NewRecord();
  WriteStyle(own, menu.bar);
  own.UInt(std::uint32_t(menu.items.size()));
  for (const MenuItemFields& item : menu.items) own.Append(MenuItemBody(item));
  own.Int(menu.bar_indent).Int(menu.bar_margin).Int(menu.popup_indent).Int(menu.popup_margin);
  WriteStyle(own, menu.popup);
  own.Int(menu.popup_image);
  return own;
}

}  // namespace titlewriter
