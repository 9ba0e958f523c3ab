/*
 * Resolves the page a go-to action leads to from the current page, using the flat PageList order
 * of the title's nodes and pages. FindTarget chooses by target kind: next and previous steps scan
 * the list around the page, and a frame entry ends the scan or resets what was seen. Node targets
 * go to the node's first page, and reference-list targets to the first page from here holding a
 * reference-list object. ResolveActionTarget then rejects a result outside the page's frame, and
 * the reference-list out-parameter is null whenever nothing is returned.
 */
#include "model/TitleActionTarget.h"

#include <algorithm>

#include "model/ActionItem.h"
#include "model/CWObject.h"
#include "model/TitleData.h"

namespace {

bool IsTag(const CBaseObject* object, ObjectTag tag) { return object && object->GetTag() == tag; }

// The nearest title, assignable unit or frame at or above the object.
CBaseObject* TopOf(CBaseObject* object) {
  for (; object; object = object->GetParent()) {
    const ObjectTag tag = object->GetTag();
    if (tag == tags::TITL || tag == tags::ASSU || tag == tags::FRAM) return object;
  }
  return nullptr;
}

// The object itself is checked first; the result is null also when the first object with either
// tag is not a CPlate.
CPlate* NearestTagged(CBaseObject* object, ObjectTag first, ObjectTag second) {
  for (; object; object = object->GetParent()) {
    if (object->GetTag() == first || object->GetTag() == second) return dynamic_cast<CPlate*>(object);
  }
  return nullptr;
}

// A page counts as a test page only when its direct parent has the TEST or TSEC tag.
bool IsTestPage(const CPlate* page) {
  const CBaseObject* parent = page->GetParent();
  return IsTag(parent, tags::TEST) || IsTag(parent, tags::TSEC);
}

// The first page of the first container with one of the tags after `from`; a frame first
// gives none.
CPlate* NextContainerPage(const std::vector<CPlate*>& list, std::size_t from, ObjectTag first, ObjectTag second) {
  // Entries with other tags, pages included, are passed over.
  for (std::size_t i = from; i < list.size(); ++i) {
    const ObjectTag tag = list[i]->GetTag();
    if (tag == tags::FRAM) return nullptr;
    if (tag == first || tag == second) return list[i]->GetFirstPage();
  }
  return nullptr;
}

// The first page of the last container with one of the tags before `end`; a frame forgets.
CPlate* PreviousContainerPage(const std::vector<CPlate*>& list, std::size_t end, ObjectTag first, ObjectTag second) {
  CPlate* seen = nullptr;
  for (std::size_t i = 0; i < end && i < list.size(); ++i) {
    const ObjectTag tag = list[i]->GetTag();
    // E.g. [CHAP a, FRAM, CHAP b] before the container gives b's first page, while [CHAP a, FRAM]
    // gives none.
    if (tag == tags::FRAM) seen = nullptr;
    if (tag == first || tag == second) seen = list[i];
  }
  return seen ? seen->GetFirstPage() : nullptr;
}

CPlate* FindTarget(CTitleData& title, const CActionItem& item, CPlate* page, CBaseObject** reference_list) {
  const std::vector<CPlate*>& list = title.PageList();
  const auto it = std::find(list.begin(), list.end(), page);
  const bool listed = it != list.end();
  const std::size_t index = std::size_t(it - list.begin());
  // Test-machinery actions skip test pages going forward and TEST containers going back.
  const bool test_machinery = item.runtime_marks & kActionMarkTestMachinery;
  switch (item.target_kind) {
    case kGoToNextPage:
      if (!listed) return nullptr;
      for (std::size_t i = index + 1; i < list.size(); ++i) {
        CPlate* entry = list[i];
        const ObjectTag tag = entry->GetTag();
        if (tag == tags::FRAM) return nullptr;
        if (tag == tags::PAGE) {
          if (test_machinery && IsTestPage(entry)) continue;
          return entry;
        }
        // Reaching a container gives its first page, while a frame ends the search with none.
        if (tag == tags::CHAP || tag == tags::SECT || tag == tags::TEST) return entry->GetFirstPage();
      }
      return nullptr;
    case kGoToPreviousPage: {
      if (!listed) return nullptr;
      CPlate* seen = nullptr;
      for (std::size_t i = 0; i < index; ++i) {
        CPlate* entry = list[i];
        const ObjectTag tag = entry->GetTag();
        if (tag == tags::FRAM) {
          seen = nullptr;
        } else if (tag == tags::PAGE) {
          seen = entry;
        } else if ((tag == tags::CHAP || tag == tags::SECT || (tag == tags::TEST && !test_machinery)) &&
                   entry->GetFirstPage() == entry) {
          seen = entry;
        }
      }
      return seen;
    }
    // The next chapter also stops at a TEST container.
    case kGoToNextChapter: return listed ? NextContainerPage(list, index + 1, tags::CHAP, tags::TEST) : nullptr;
    case kGoToNextSection: return listed ? NextContainerPage(list, index + 1, tags::SECT, tags::SECT) : nullptr;
    case kGoToPreviousChapter:
    case kGoToPreviousSection: {
      const bool chapter = item.target_kind == kGoToPreviousChapter;
      CPlate* container =
          chapter ? NearestTagged(page, tags::CHAP, tags::TEST) : NearestTagged(page, tags::SECT, tags::SECT);
      // The search looks before the chapter or section that holds the page, not before the page;
      // e.g. from inside chapter 3 it gives chapter 2's first page.
      if (!container) return nullptr;
      const auto at = std::find(list.begin(), list.end(), container);
      if (at == list.end()) return nullptr;
      return chapter ? PreviousContainerPage(list, std::size_t(at - list.begin()), tags::CHAP, tags::TEST)
                     : PreviousContainerPage(list, std::size_t(at - list.begin()), tags::SECT, tags::SECT);
    }
    case kGoToNode:
    case kGoToMessageWindow: {
      CBaseObject* target = item.target;
      if (!target) return nullptr;
      // Only a target with a tree-node tag is followed, to its first page.
      if (!IsTreeNodeTag(target->GetTag())) return nullptr;
      auto* node = dynamic_cast<CPlate*>(target);
      return node ? node->GetFirstPage() : nullptr;
    }
    case kGoToFirstPage: {
      CPlate* root = title.GetRoot();
      // When the root's layout[0] is nonzero and the page's top is a frame, the frame's first page
      // wins; otherwise the nearest ASSU's first page, else the root's.
      const bool framed = root && root->layout[0] != 0;
      auto* top = dynamic_cast<CPlate*>(TopOf(page));
      if (framed && IsTag(top, tags::FRAM)) return top->GetFirstPage();
      if (CPlate* unit = NearestTagged(page, tags::ASSU, tags::ASSU)) return unit->GetFirstPage();
      return root ? root->GetFirstPage() : nullptr;
    }
    case kGoToBack:
    // Back and current page both resolve to the page itself.
    case kGoToCurrentPage: return page;
    case kGoToReferenceList:
      if (!listed) return nullptr;
      // The scan starts at the current page and stops at a frame or ASSU entry.
      for (std::size_t i = index; i < list.size(); ++i) {
        CPlate* entry = list[i];
        const ObjectTag tag = entry->GetTag();
        if (tag == tags::FRAM || tag == tags::ASSU) return nullptr;
        if (tag != tags::PAGE) continue;
        if (CBaseObject* found = FindReferenceListOnPage(*entry)) {
          if (reference_list) *reference_list = found;
          return entry;
        }
      }
      return nullptr;
    default: return nullptr;
  }
}

}  // namespace

CBaseObject* FindReferenceListOnPage(CPlate& page) {
  std::vector<CBaseObject*> objects;
  // Collects the member objects of the page and drops excluded inherited ones before the search;
  // the first reference-list object in that order is returned.
  CollectPageObjects(page, objects, kCollectMembers);
  RemoveExcludedInherited(page, objects);
  for (CBaseObject* object : objects) {
    const auto* content = dynamic_cast<const CCWObject*>(object);
    if (content && content->GetObjectKind() == kObjectReferenceList) return object;
  }
  return nullptr;
}

CPlate* ResolveActionTarget(CTitleData& title, const CActionItem& item, CPlate* page, CBaseObject** reference_list) {
  if (reference_list) *reference_list = nullptr;
  // With no page there is no target, and the reference list stays null.
  if (!page) return nullptr;
  CPlate* result = FindTarget(title, item, page, reference_list);
  // A step inside a frame stays in that frame, unless it names its target node.
  CBaseObject* top = TopOf(page);
  if (result && IsTag(top, tags::FRAM) && TopOf(result) != top && item.target_kind != kGoToNode) {
    if (reference_list) *reference_list = nullptr;
    return nullptr;
  }
  return result;
}
