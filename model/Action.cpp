#include "model/Action.h"

#include "model/Saturate.h"
#include "model/TitleData.h"

namespace {

bool FiresOnShow(const CBaseObject* parent) { return parent && IsTreeNodeTag(parent->GetTag()); }

}  // namespace

CAction::CAction(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CBaseObject(title, parent, tags::ACTN, std::move(name)),
      trigger(FiresOnShow(parent) ? kTriggerShow : kTriggerClick) {}

const CActionItem& CAction::ElseItem() const {
  static const CActionItem kNone;
  return else_item_ ? *else_item_ : kNone;
}

ReadCount CAction::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  ReadCount count = 4 + CBaseObject::Load(title, stream, std::uint32_t(part));
  if (title.GetFileVersion() == 1) return LoadVersion1(title, stream, limit, count);
  auto read_int = [&](std::int32_t& value) {
    if (count >= limit) return false;
    count += ReadStreamInt(stream, value);
    return true;
  };
  if (!read_int(trigger) || count >= limit) return count;
  count += main_item.Load(title, stream);
  if (!read_int(delay)) return count;
  // Files before version 7 store the delay in seconds.
  if (title.GetFileVersion() < 7) delay = SaturateToInt32(std::int64_t(delay) * 1000);
  if (!read_int(key_code) || !read_int(modifiers) || !read_int(timer_period) || count >= limit) return count;
  // Every record stores an else item; the flags after it say whether the action has one.
  CActionItem else_item;
  count += else_item.Load(title, stream);
  std::int32_t word = 0;
  if (read_int(word)) flags = std::uint32_t(word);
  if (HasElseItem()) else_item_ = std::make_unique<CActionItem>(else_item);
  return count;
}

ReadCount CAction::LoadVersion1(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  auto read_int = [&](std::int32_t& value) {
    if (count >= limit) return false;
    count += ReadStreamInt(stream, value);
    return true;
  };
  std::int32_t word = 0;
  if (!read_int(trigger) || !read_int(main_item.action_type) || !read_int(main_item.target_kind) ||
      !read_int(main_item.target_id) || count >= limit) {
    return count;
  }
  count += ReadStreamString(stream, main_item.text);
  // Version 1 stores the delay as it is used.
  if (!read_int(delay) || !read_int(key_code) || !read_int(modifiers) || !read_int(word)) return count;
  main_item.SetResourceId(title, word);
  if (read_int(word)) main_item.new_window = std::uint32_t(word);
  return count;
}

void CAction::PropagateStamp(std::int32_t time, const CBaseObject* object) {
  if (main_item.RefersTo(object) || (else_item_ && else_item_->RefersTo(object))) {
    if (GetTimeStamp() < time) Touch(time);
  }
  CBaseObject::PropagateStamp(time, object);
}

void CAction::ResolveObjectIds(CTitleData& title) {
  main_item.ResolveReferences(title);
  if (else_item_) else_item_->ResolveReferences(title);
}

void CAction::DropResource(const CRes& resource) {
  main_item.DropResource(resource);
  if (else_item_) else_item_->DropResource(resource);
}
