#include "model/ActionItem.h"

#include "model/BaseObject.h"
#include "model/LimitedReader.h"
#include "model/TitleData.h"

namespace {

bool IsVariableSecondType(std::int32_t type) {
  return type == kActionMoveTo || type == kActionSizeTo || type == kActionFlashCommand;
}

CResRef ResourceFromStored(CTitleData& title, std::int32_t id) {
  if (id == -1) return CResRef::Inherit();
  if (id == 0) return {};
  return CResRef(title.FindResourceById(id));
}

}  // namespace

void CActionItem::SetResourceId(CTitleData& title, std::int32_t id) { resource = ResourceFromStored(title, id); }

bool CActionItem::SecondIsVariable() const {
  return target_kind == kTargetKindVariable || IsVariableSecondType(action_type);
}

ReadCount CActionItem::Load(CTitleData& title, CRecordStream& stream) {
  const std::uint64_t start = stream.GetPosition();
  const std::uint32_t length = stream.ReadUInt32();
  action_type = stream.ReadInt32();
  if (length <= 8) return 8;
  target_kind = stream.ReadInt32();
  if (length <= 12) return 12;
  target_id = stream.ReadInt32();
  target = nullptr;
  if (length <= 16) return 16;
  const ReadCount limit = length;
  LimitedReader in(stream, limit, 16 + ReadStreamString(stream, text));
  [&] {
    std::int32_t word = 0;
    if (!in.Int(word)) return;
    resource = ResourceFromStored(title, word);
    if (!in.UInt(new_window) || !in.UInt(link_id) || !in.Int(word)) return;
    variable = CVariableRef::FromStored(title, word, false);
    if (!in.Nested([&] { return conditions.Load(title, stream); })) return;
    if (!in.Int(variable_operation) || !in.Int(second_id)) return;
    second_variable = {};
    if (SecondIsVariable()) second_variable = CVariableRef::FromStored(title, second_id, true);
    if (!in.String(window_name) || !in.Int(window_width) || !in.Int(window_height) || !in.Int(window_left) ||
        !in.Int(window_top) || !in.UInt(flags)) {
      return;
    }
    if ((flags & kActionFlagLaunchResource) && action_type != kActionLaunch && title.GetFileVersion() == 10) {
      flags = (flags & ~kActionFlagLaunchResource) | kActionFlagMovedResourceBit;
    }
    if (action_type == kActionExit) flags = 0;
    if (!in.Int(x_number) || !in.Int(y_number) || !in.Int(word)) return;
    if (action_type == kActionMoveTo || action_type == kActionSizeTo) {
      speed = word < 0 || word > kImmediateSpeed ? kImmediateSpeed : word;
    } else {
      command = word;
    }
    if (in.String(flash_name) && in.String(flash_value) && in.String(x_expression)) in.String(y_expression);
  }();
  ReadCount count = in.Count();
  // Later writers may add fields; what this reader does not know is passed over, never
  // taken for the next field of the enclosing record.
  if (count < limit) {
    stream.Seek(start + std::uint64_t(limit));
    count = limit;
  }
  return count;
}

void CActionItem::ResolveReferences(CTitleData& title) {
  target = target_id == 0 || target_id == -1 ? nullptr : title.FindObjectById(target_id);
  if (!SecondIsVariable()) {
    second_object = second_id == 0 || second_id == -1 ? nullptr : title.FindObjectById(second_id);
  }
}

bool CActionItem::RefersTo(const CBaseObject* object) const {
  return object && (target == object || second_object == object);
}

void CActionItem::DropResource(const CRes& res) {
  if (resource.Is(res)) resource = {};
}
