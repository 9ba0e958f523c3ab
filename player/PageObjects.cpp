/*
 * Selects the objects a page shows, the content objects that get windows in each of two passes,
 * the page's questions, and the cycling of Tab through form fields.
 */
#include "player/PageObjects.h"

#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/TreeWalk.h"

std::vector<CBaseObject*> CollectShownObjects(CPlate& page) {
  std::vector<CBaseObject*> objects;
  // When the page has an enclosing test, questions of upper levels are not collected.
  CollectPageObjects(page, objects, FindEnclosingTest(&page) ? std::uint32_t{kCollectNoUpperQuestions} : 0u);
  RemoveExcludedInherited(page, objects);
  return objects;
}

void CollectWindowObjects(CBaseObject& root, int pass, std::vector<CCWObject*>& out) {
  WalkTree(root, [&](CBaseObject& object) {
    if (auto* content = dynamic_cast<CCWObject*>(&object)) {
      // The run-time moved and sized flags are cleared on every content object reached, whichever
      // pass collects it.
      content->moved = false;
      content->sized = false;
      if ((content->IsOnTop() ? 1 : 0) == pass) out.push_back(content);
      // Only text objects are descended into; the group-like tags below are walked through without
      // being collected themselves.
      return content->GetObjectKind() == kObjectText;
    }
    const ObjectTag tag = object.GetTag();
    return tag == tags::TRQG || tag == tags::FORM || tag == tags::OGRP || tag == tags::RGRP || tag == tags::OQST;
  });
}

std::vector<CBaseObject*> CollectPageQuestions(const std::vector<CBaseObject*>& objects) {
  std::vector<CBaseObject*> questions;
  for (CBaseObject* object : objects) {
    if (object->GetTag() == tags::OQST) {
      questions.push_back(object);
    } else if (object->GetTag() == tags::OGRP) {
      // Only direct OQST members of a group count; deeper nesting is not searched.
      for (const auto& member : object->Children()) {
        if (member->GetTag() == tags::OQST) questions.push_back(member.get());
      }
    }
  }
  return questions;
}

bool IsTabbedFormTag(ObjectTag tag) {
  return tag == tags::CHKB || tag == tags::COMB || tag == tags::RADO || tag == tags::LIST || tag == tags::ENTY;
}

int NextFormFieldIndex(int count, int current, bool backwards) {
  if (count <= 0) return -1;
  // Example: with count 3, current 2 forward wraps to 0 and current 0 backwards gives 2; current
  // -1 or 5 gives 0 in either direction.
  if (current < 0 || current >= count) return 0;
  if (backwards) return current == 0 ? count - 1 : current - 1;
  return current == count - 1 ? 0 : current + 1;
}
