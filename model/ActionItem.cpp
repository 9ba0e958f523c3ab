/*
 * Reads action item records field by field up to their stored length, then binds the stored ids to
 * the title's objects and resources. Stored resource ids map -1 to an inherited reference, 0 to
 * none and any other value to a lookup. Whether the second id names a variable or an object
 * depends on the target kind and the action type, and SecondIsVariable makes that choice both at
 * load and at resolve time.
 */
#include "model/ActionItem.h"

#include "model/BaseObject.h"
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

// The length counts itself and the action type, so a length of 8, 12 or 16 or less stops after the
// fixed fields, and each early return reports exactly the bytes read.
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
  ReadCount count = 16 + ReadStreamString(stream, text);
  const ReadCount limit = length;
  std::int32_t word = 0;
  // Each reader refuses once the count reaches the length, so a short record from an older writer
  // ends cleanly at any field boundary.
  auto read_int = [&](std::int32_t& value) {
    if (count >= limit) return false;
    count += ReadStreamInt(stream, value);
    return true;
  };
  auto read_uint = [&](std::uint32_t& value) {
    if (count >= limit) return false;
    count += ReadStreamInt(stream, word);
    value = std::uint32_t(word);
    return true;
  };
  auto read_string = [&](SparseText& value) {
    if (count >= limit) return false;
    count += ReadStreamString(stream, value);
    return true;
  };
  // The lambda is invoked at once, so any refused read can end the sequence with a single return
  // and still reach the skip below.
  [&] {
    if (!read_int(word)) return;
    resource = ResourceFromStored(title, word);
    if (!read_uint(new_window) || !read_uint(link_id) || !read_int(word)) return;
    variable = CVariableRef::FromStored(title, word, false);
    if (count >= limit) return;
    count += conditions.Load(title, stream);
    if (!read_int(variable_operation) || !read_int(second_id)) return;
    second_variable = {};
    if (SecondIsVariable()) second_variable = CVariableRef::FromStored(title, second_id, true);
    if (!read_string(window_name) || !read_int(window_width) || !read_int(window_height) || !read_int(window_left) ||
        !read_int(window_top) || !read_uint(flags)) {
      return;
    }
    // In version 10 files, the launch-resource bit on a non-launch item is replaced by
    // kActionFlagMovedResourceBit.
    if ((flags & kActionFlagLaunchResource) && action_type != kActionLaunch && title.GetFileVersion() == 10) {
      flags = (flags & ~kActionFlagLaunchResource) | kActionFlagMovedResourceBit;
    }
    if (action_type == kActionExit) flags = 0;
    if (!read_int(x_number) || !read_int(y_number) || !read_int(word)) return;
    if (action_type == kActionMoveTo || action_type == kActionSizeTo) {
      // Speeds outside 0..11 become immediate: 15 or -2 gives 11, while 7 stays 7. For every other
      // type, the same word is the command.
      speed = word < 0 || word > kImmediateSpeed ? kImmediateSpeed : word;
    } else {
      command = word;
    }
    if (read_string(flash_name) && read_string(flash_value) && read_string(x_expression)) read_string(y_expression);
  }();
  // Later writers may add fields; what this reader does not know is passed over, never
  // taken for the next field of the enclosing record.
  if (count < limit) {
    stream.Seek(start + std::uint64_t(limit));
    count = limit;
  }
  return count;
}

void CActionItem::ResolveReferences(CTitleData& title) {
  // Ids 0 and -1 mean no object, and an id the lookup does not find also leaves none.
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
