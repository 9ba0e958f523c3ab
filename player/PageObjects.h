#pragma once
// Which objects a page shows and in which order their windows are made, and the order of
// the form fields that Tab walks through.

#include <cstdint>
#include <vector>

#include "model/ObjectTag.h"

class CBaseObject;
class CCWObject;
class CPlate;

// The objects of the page and the levels above it (questions of upper levels left out in a
// test), without those that the page or a level between excludes.
std::vector<CBaseObject*> CollectShownObjects(CPlate& page);

// The content objects that get a window in the pass (0, then 1 for those on top), in
// creation order: content objects whose on-top flag equals the pass, the objects inside
// text objects after them, and the members of groups. Run-time moves and sizes are
// forgotten on the way, so a rebuilt page shows the stored geometry.
void CollectWindowObjects(CBaseObject& object, int pass, std::vector<CCWObject*>& out);

// The questions of the list and those directly inside its object groups.
std::vector<CBaseObject*> CollectPageQuestions(const std::vector<CBaseObject*>& objects);

// Whether a form element with that tag takes part in the tab order.
bool IsTabbedFormTag(ObjectTag tag);

// The form field that Tab (or Shift+Tab) moves to among `count` fields, from `current` (an
// index, or -1 for none): the first without a current field, wrapping at both ends. -1 when
// there are no fields.
int NextFormFieldIndex(int count, int current, bool backwards);
