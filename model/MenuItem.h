#pragma once
// One entry of a menu: a text, the step run when it is clicked, and the entries of its popup.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ActionItem.h"
#include "model/RecordStream.h"

class CTitleData;

enum MenuItemFlags : std::uint32_t {
  kMenuItemSeparator = 0x1,
};

class CMenuItem {
 public:
  // Popups nest at most this deep in a stored record; deeper nesting is corrupt data.
  static constexpr int kMaxDepth = 64;

  // The embedded record (its length counts itself); reports the bytes consumed.
  ReadCount Load(CTitleData& title, CRecordStream& stream, int depth = 0);
  // The item's target and second reference, then those of the sub-items.
  void ResolveObjectIds(CTitleData& title);
  // Forgets the resource wherever this entry or its sub-items hold it.
  void DropResource(const CRes& resource);

  bool IsSeparator() const { return (flags & kMenuItemSeparator) != 0; }

  std::u16string text;
  CActionItem item;
  std::uint32_t flags = 0;
  std::vector<std::unique_ptr<CMenuItem>> sub_items;
};

// Reads an int32 count and that many entries while `count` is below `limit`; reports the bytes
// consumed.
ReadCount LoadMenuItems(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count,
                        std::vector<std::unique_ptr<CMenuItem>>& items, int depth);
