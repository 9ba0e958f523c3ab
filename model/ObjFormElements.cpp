/*
 * Loads the form element kinds. Load reads the element part through LoadFormPart: the content
 * part, then options, validation, bound variable, validation text and change step. It then hands
 * the running count to each kind's LoadOwnPart for its trailing fields. The action and resource
 * overrides keep the change step in line with the title.
 */
#include "model/ObjFormElements.h"

#include "model/TitleData.h"

CObjFormBase::CObjFormBase(CTitleData& title, CBaseObject* parent, ObjectTag element_tag, std::u16string name)
    : CCWObject(title, parent, kObjectFormElement, {}, std::move(name)) {
  SetElementTag(element_tag);
}

ReadCount CObjFormBase::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  // The stored length counts its own word.
  const ReadCount count = 4 + LoadFormPart(title, stream, ReadCount(std::uint32_t(part)) - 4);
  // Example: a stored length of 120 gives the element part a limit of 116 after the word; the
  // kind's own fields then read against the record's limit, starting from the count reached.
  return LoadOwnPart(title, stream, limit, count);
}

ReadCount CObjFormBase::LoadFormPart(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t content_part = 0;
  ReadCount count = ReadStreamInt(stream, content_part);
  // With no room beyond the content-part word, only that word is counted.
  if (limit <= 4) return count;
  count += LoadContentPart(title, stream, std::uint32_t(content_part));
  LimitedReader in(stream, limit, count);
  std::int32_t id = 0;
  [&] {
    // Each field is read only when the one before it was; the variable is bound from its stored id
    // as soon as that id is read.
    if (!in.UInt(options) || !in.Nested([&] { return validation.Load(title, stream); }) || !in.Int(id)) return;
    variable = CVariableRef::FromStored(title, id, false);
    if (!in.String(validation_text)) return;
    in.Nested([&] { return change_item.Load(title, stream); });
  }();
  return in.Count();
}

void CObjFormBase::ResolveObjectIds(CTitleData& title) { change_item.ResolveReferences(title); }

void CObjFormBase::DropResource(const CRes& resource) {
  CCWObject::DropResource(resource);
  change_item.DropResource(resource);
}

void CObjFormBase::CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) {
  CCWObject::CollectActionItems(items, owners);
  items.push_back(&change_item);
  owners.push_back(this);
}

CObjFormEntry::CObjFormEntry(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CObjFormBase(title, parent, tags::ENTY, std::move(name)) {}

ReadCount CObjFormEntry::LoadOwnPart(CTitleData&, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  // The three fields are read in order and stop at the first one that does not fit.
  if (in.Int(max_length) && in.String(default_text)) in.Int(background);
  return in.Count();
}

ReadCount CCheckListItem::Load(CTitleData&, CRecordStream& stream) {
  const std::uint32_t length = stream.ReadUInt32();
  selected = stream.ReadInt32();
  // Counts the length and selected words; the text follows only when the stored length exceeds 4.
  // Example: a length of 4 returns 4 and leaves the text empty.
  ReadCount occupied = 8;
  if (length > 4) occupied += ReadStreamString(stream, text);
  return occupied - 4;
}

CObjFormList::CObjFormList(CTitleData& title, CBaseObject* parent, ObjectTag element_tag, std::u16string name)
    : CObjFormBase(title, parent, element_tag, std::move(name)) {}

ReadCount CObjFormList::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  std::int32_t stored = 0;
  if (!in.Int(stored)) return in.Count();
  // Entries stop at the limit between two of them; each one takes bytes, so a wild count
  // runs into the end of the data rather than into memory.
  for (std::int32_t i = 0; i < stored && in.More(); ++i) {
    CCheckListItem item;
    in.Nested([&] { return item.Load(title, stream); });
    items.push_back(std::move(item));
  }
  in.Int(background);
  return in.Count();
}

CObjFormRadio::CObjFormRadio(CTitleData& title, CBaseObject* parent, ObjectTag element_tag, std::u16string name)
    : CObjFormBase(title, parent, element_tag, std::move(name)) {}

ReadCount CObjFormRadio::LoadOwnPart(CTitleData&, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  in.String(label);
  return in.Count();
}
