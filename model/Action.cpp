/*
 * Loads and maintains actions. The constructor picks a default trigger from the parent's tag. Load
 * reads the base object part, then the action's own fields through a reader bounded by the record
 * length, with a separate path for version 1 files. After loading, ResolveObjectIds turns the
 * stored ids of both items into objects, while StampIfReferring and DropResource keep the items in
 * step when objects change or resources go away. The else item is kept only when the loaded flags
 * carry kHasElseItem.
 */
#include "model/Action.h"

#include "model/LimitedReader.h"
#include "model/Saturate.h"
#include "model/TitleData.h"

namespace {

bool FiresOnShow(const CBaseObject* parent) { return parent && IsTreeNodeTag(parent->GetTag()); }

}  // namespace

CAction::CAction(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CBaseObject(title, parent, tags::ACTN, std::move(name)),
      trigger(FiresOnShow(parent) ? kTriggerShow : kTriggerClick) {}

const CActionItem& CAction::ElseItem() const {
  // A function-local static gives callers a reference that stays valid without allocating an item
  // for actions that have none.
  static const CActionItem kNone;
  return else_item_ ? *else_item_ : kNone;
}

// The record opens with the byte length of the base part; when the limit covers only that int,
// nothing more is read and 4 is reported.
ReadCount CAction::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  const ReadCount count = 4 + CBaseObject::Load(title, stream, std::uint32_t(part));
  if (title.GetFileVersion() == 1) return LoadVersion1(title, stream, limit, count);
  LimitedReader in(stream, limit, count);
  // A refused read returns the count so far, and every later field keeps its default.
  if (!in.Int(trigger) || !in.Nested([&] { return main_item.Load(title, stream); }) || !in.Int(delay)) {
    return in.Count();
  }
  // Files before version 7 store the delay in seconds.
  if (title.GetFileVersion() < 7) delay = SaturateToInt32(std::int64_t(delay) * 1000);
  // Every record stores an else item; the flags after it say whether the action has one.
  CActionItem else_item;
  if (!in.Int(key_code) || !in.Int(modifiers) || !in.Int(timer_period) ||
      !in.Nested([&] { return else_item.Load(title, stream); })) {
    return in.Count();
  }
  in.UInt(flags);
  // Reading into a local first keeps the stream in step even when the item is then discarded.
  if (HasElseItem()) else_item_ = std::make_unique<CActionItem>(else_item);
  return in.Count();
}

ReadCount CAction::LoadVersion1(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  std::int32_t word = 0;
  // Version 1 stores the delay as it is used.
  if (!in.Int(trigger) || !in.Int(main_item.action_type) || !in.Int(main_item.target_kind) ||
      !in.Int(main_item.target_id) || !in.String(main_item.text) || !in.Int(delay) || !in.Int(key_code) ||
      !in.Int(modifiers) || !in.Int(word)) {
    return in.Count();
  }
  main_item.SetResourceId(title, word);
  in.UInt(main_item.new_window);
  return in.Count();
}

void CAction::StampIfReferring(std::int32_t time, const CBaseObject* object) {
  if (main_item.RefersTo(object) || (else_item_ && else_item_->RefersTo(object))) {
    // The stamp only moves forward: an earlier time never overwrites a later one.
    if (GetTimeStamp() < time) Touch(time);
  }
}

void CAction::ResolveObjectIds(CTitleData& title) {
  main_item.ResolveReferences(title);
  if (else_item_) else_item_->ResolveReferences(title);
}

void CAction::DropResource(const CRes& resource) {
  main_item.DropResource(resource);
  if (else_item_) else_item_->DropResource(resource);
}
