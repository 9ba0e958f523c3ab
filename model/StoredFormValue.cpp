/*
 * Derives the starting value of a form object from its stored state by testing its dynamic type in
 * turn: radio group, radio button, entry, list. A group yields the name of its first child radio
 * marked initially on. A lone radio yields the kOnString table text, and an entry its default
 * text. A COMB list yields its first selected item, and any other list its selected items joined
 * by commas.
 */
#include "model/StoredFormValue.h"

#include "model/ObjForm.h"
#include "model/ObjFormElements.h"
#include "model/StringResource.h"

namespace {

constexpr std::uint32_t kOnString = 32383;

// Walks the ancestors only, not the object itself, so a tag on the radio itself doesn't count.
bool IsInside(const CBaseObject& object, ObjectTag tag) {
  for (const CBaseObject* up = object.GetParent(); up; up = up->GetParent()) {
    if (up->GetTag() == tag) return true;
  }
  return false;
}

// A radio button in a group or a question reports through them, never "on" of its own.
std::u16string RadioValue(const CObjFormRadio& radio) {
  const bool standalone = !IsInside(radio, tags::RGRP) && !IsInside(radio, tags::OQST);
  // Empty when the radio sits under an RGRP or OQST ancestor, or isn't initially on.
  return standalone && (radio.options & kFormRadioInitiallyOn) ? LoadStringResource(kOnString) : std::u16string();
}

std::u16string ListValue(const CObjFormList& list) {
  std::u16string value;
  bool first = true;
  for (const CCheckListItem& item : list.items) {
    if (!item.selected) continue;
    if (!first) value += u',';
    value += item.text;
    // A single-select list stops at its first selected item, so only multi-select lists get
    // commas; e.g. with items A and B selected this yields "A,B" or just "A".
    if (!(list.options & kFormListMultiSelect)) break;
    first = false;
  }
  return value;
}

}  // namespace

bool GetStoredFormValue(const CBaseObject& object, std::u16string& value) {
  if (const auto* group = dynamic_cast<const CObjFormRadioGroup*>(&object)) {
    value.clear();
    for (const auto& child : group->Children()) {
      const auto* radio = dynamic_cast<const CObjFormRadio*>(child.get());
      // Only the first initially-on radio counts; with no such child the value is empty, yet the
      // call still returns true.
      if (radio && (radio->options & kFormRadioInitiallyOn)) {
        value = radio->GetName();
        break;
      }
    }
    return true;
  }
  if (const auto* radio = dynamic_cast<const CObjFormRadio*>(&object)) {
    value = RadioValue(*radio);
    return true;
  }
  if (const auto* entry = dynamic_cast<const CObjFormEntry*>(&object)) {
    value = entry->default_text;
    return true;
  }
  if (const auto* list = dynamic_cast<const CObjFormList*>(&object)) {
    // A COMB list with nothing selected returns false and leaves value untouched.
    if (list->GetElementTag() == tags::COMB) {
      for (const CCheckListItem& item : list->items) {
        if (!item.selected) continue;
        value = item.text;
        return true;
      }
      return false;
    }
    value = ListValue(*list);
    return true;
  }
  return false;
}
