/*
 * Loads forms and radio groups. Each Load reads the leading group part through LoadGroupPart and
 * continues in a LimitedReader from the count reached. The field order depends on whether the file
 * is older than version 8. FindInvalidElement checks the direct children's validation conditions
 * in child order.
 */
#include "model/ObjForm.h"

#include "model/CWObject.h"
#include "model/ObjFormElements.h"
#include "model/StringResource.h"
#include "model/TitleData.h"

namespace {

constexpr std::uint32_t kFormSubjectString = 32337;

// The group's leading part: the group part (with its transition record) from version 8 on,
// only the base part before. Reports the count including the part's length word.
ReadCount LoadGroupPart(CGroupObject& group, CTitleData& title, CRecordStream& stream, std::int32_t part) {
  // The qualified calls skip virtual dispatch; calling group.Load would re-enter the form's or the
  // radio group's own Load.
  if (title.GetFileVersion() < 8) return 4 + group.CBaseObject::Load(title, stream, std::uint32_t(part));
  return 4 + group.CGroupObject::Load(title, stream, std::uint32_t(part));
}

// Up to four old transition values (in delay, in speed, out delay, out speed), turned with the
// packed bits of `flags` into the group's transition.
void ConvertPackedTransition(CGroupObject& group, LimitedReader& in, std::uint32_t& flags) {
  // These defaults stay for any value the limit cuts off: delays 0, speeds 10.
  std::int32_t values[4] = {0, 10, 0, 10};
  for (std::int32_t& value : values) {
    if (!in.Int(value)) break;
  }
  flags = group.ConvertOldTransitionBits(flags, values[0], values[1], values[2], values[3]);
}

// A count and that many strings; the strings stop at the limit between two of them.
bool ReadStringList(LimitedReader& in, std::vector<std::u16string>& list) {
  std::int32_t stored = 0;
  // Only a missing count fails; a negative count reads no strings.
  if (!in.Int(stored)) return false;
  for (std::int32_t i = 0; i < stored && in.More(); ++i) {
    std::u16string text;
    in.String(text);
    list.push_back(std::move(text));
  }
  return true;
}

}  // namespace

CObjFormRadioGroup::CObjFormRadioGroup(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CGroupObject(title, parent, tags::RGRP, std::move(name)) {}

ReadCount CObjFormRadioGroup::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  // The count starts with the length word and the group part, so the limit covers the whole
  // record.
  LimitedReader in(stream, limit, LoadGroupPart(*this, title, stream, part));
  auto validation_and_variable = [&] {
    std::int32_t id = 0;
    if (!in.Nested([&] { return validation.Load(title, stream); }) || !in.Int(id)) return false;
    variable = CVariableRef::FromStored(title, id, false);
    return in.String(validation_text);
  };
  auto change = [&] { in.Nested([&] { return change_item.Load(title, stream); }); };
  // Before version 8, validation, variable and text come first and the flags follow with the
  // packed transition; from version 8 the flags come first. Either way, the change step is read
  // only when every earlier field was read.
  if (title.GetFileVersion() < 8) {
    if (validation_and_variable() && in.UInt(group_flags)) {
      ConvertPackedTransition(*this, in, group_flags);
      change();
    }
  } else if (in.UInt(group_flags) && validation_and_variable()) {
    change();
  }
  return in.Count();
}

void CObjFormRadioGroup::ResolveObjectIds(CTitleData& title) { change_item.ResolveReferences(title); }

void CObjFormRadioGroup::DropResource(const CRes& resource) { change_item.DropResource(resource); }

CObjForm::CObjForm(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CGroupObject(title, parent, tags::FORM, std::move(name)), subject(LoadStringResource(kFormSubjectString)) {}

ReadCount CObjForm::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  LimitedReader in(stream, limit, LoadGroupPart(*this, title, stream, part));
  const bool old_layout = title.GetFileVersion() < 8;
  [&] {
    std::int32_t id = 0;
    if (!in.String(submit_address) || !in.UInt(form_flags)) return;
    if (!ReadStringList(in, field_names) || !ReadStringList(in, field_values) || !in.Int(id)) return;
    reply_variable = CVariableRef::FromStored(title, id, false);
    // Old files carry the transition values between the reply variable and the change step.
    if (old_layout) ConvertPackedTransition(*this, in, form_flags);
    // The subject is read only from version 8 on, and only when the change step was read.
    if (!in.Nested([&] { return change_item.Load(title, stream); }) || old_layout) return;
    in.String(subject);
  }();
  return in.Count();
}

void CObjForm::ResolveObjectIds(CTitleData& title) { change_item.ResolveReferences(title); }

void CObjForm::DropResource(const CRes& resource) { change_item.DropResource(resource); }

CBaseObject* CObjForm::FindInvalidElement() {
  CTitleData& title = GetTitle();
  for (const auto& child : Children()) {
    if (auto* group = dynamic_cast<CObjFormRadioGroup*>(child.get())) {
      if (!group->validation.Evaluate(title)) return group;
    } else if (auto* element = dynamic_cast<CObjFormBase*>(child.get())) {
      if (!element->validation.Evaluate(title)) return element;
    }
  }
  return nullptr;
}
