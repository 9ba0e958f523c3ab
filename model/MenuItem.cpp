/*
 * Loads menu entries recursively. LoadMenuItems reads a count and then entries through a
 * LimitedReader. Each CMenuItem::Load reads its own length-bounded record, which may end in
 * another list. The depth is passed down, so nesting to kMaxDepth throws.
 */
#include "model/MenuItem.h"

#include "model/CWObject.h"

ReadCount LoadMenuItems(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count,
                        std::vector<std::unique_ptr<CMenuItem>>& items, int depth) {
  LimitedReader in(stream, limit, count);
  std::int32_t n = 0;
  if (!in.Int(n)) return in.Count() - count;
  // The list is cleared only after a count was read; a record that ends before its count keeps the
  // old entries.
  items.clear();
  // Every entry takes at least its length word, so a count beyond the bytes left stops there.
  for (std::int32_t i = 0; i < n && in.More(); ++i) {
    auto entry = std::make_unique<CMenuItem>();
    in.Nested([&] { return entry->Load(title, stream, depth); });
    items.push_back(std::move(entry));
  }
  return in.Count() - count;
}

ReadCount CMenuItem::Load(CTitleData& title, CRecordStream& stream, int depth) {
  if (depth >= kMaxDepth) throw TitleReadError(TitleReadError::Kind::Corrupt, "menu nested too deeply");
  const ReadCount length = stream.ReadUInt32();
  // A length of 4 or less holds only the length word itself.
  if (length <= 4) return 4;
  LimitedReader in(stream, length, 4);
  [&] {
    // Stops at the first field that was not read. Sub-items use the entry's own length as their
    // limit, so their list ends where the entry ends.
    if (!in.String(text) || !in.Nested([&] { return item.Load(title, stream); }) || !in.UInt(flags)) return;
    in.Nested([&] { return LoadMenuItems(title, stream, length, in.Count(), sub_items, depth + 1); });
  }();
  return in.Count();
}

void CMenuItem::ResolveObjectIds(CTitleData& title) {
  item.ResolveReferences(title);
  for (const auto& sub : sub_items) sub->ResolveObjectIds(title);
}

void CMenuItem::DropResource(const CRes& resource) {
  item.DropResource(resource);
  for (const auto& sub : sub_items) sub->DropResource(resource);
}
