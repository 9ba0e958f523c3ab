/*
 * Builds the text of a reference list. The object's scope (page, chapter, section or title) picks
 * a starting set of objects. Each start is then walked depth first, and every text block's
 * references, or the single reference of certain media and image kinds, are appended as one entry
 * each. LoadOwnPart reads only the scope.
 */
#include "model/ObjRefList.h"

#include <algorithm>
#include <unordered_set>

#include "model/ObjText.h"
#include "model/Plate.h"
#include "model/ResReference.h"
#include "model/TitleData.h"

CObjReferenceList::CObjReferenceList(CTitleData& title, CBaseObject* parent, std::u16string name)
    : CCWObject(title, parent, kObjectReferenceList, {}, std::move(name)) {}

ReadCount CObjReferenceList::LoadOwnPart(CTitleData&, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  in.UInt(scope);
  return in.Count();
}

// Entry format: part 0, then part 1 in quotes, then parts 2 and 3, joined by ", ". Parts "A", "B",
// "" and "D" give A, "B", D. followed by two line breaks; all empty parts give just ".\r\n\r\n".
void CObjReferenceList::AppendReference(const CReference& reference, std::u16string& text) {
  std::u16string entry = reference.GetText(0);
  if (!reference.GetText(1).empty()) {
    if (!entry.empty()) entry += u", ";
    entry += u'"' + reference.GetText(1) + u'"';
  }
  for (std::size_t index : {2, 3}) {
    const std::u16string& part = reference.GetText(index);
    if (part.empty()) continue;
    if (!entry.empty()) entry += u", ";
    entry += part;
  }
  text += entry;
  text += u".\r\n\r\n";
}

namespace {

void CollectShownObjects(CPlate& page, std::vector<CBaseObject*>& list) {
  std::vector<CBaseObject*> shown;
  CollectPageObjects(page, shown, 0);
  RemoveExcludedInherited(page, shown);
  list.insert(list.end(), shown.begin(), shown.end());
}

// The node itself is checked first. Returns null when a stop tag comes before the wanted tag, or
// when the root is passed.
CPlate* ClimbTo(CBaseObject* node, ObjectTag wanted, std::initializer_list<ObjectTag> stops) {
  for (; node; node = node->GetParent()) {
    const ObjectTag tag = node->GetTag();
    if (tag == wanted) return dynamic_cast<CPlate*>(node);
    if (std::find(stops.begin(), stops.end(), tag) != stops.end()) return nullptr;
  }
  return nullptr;
}

// An object listed more than once keeps only its last place.
void KeepLastPlaces(std::vector<CBaseObject*>& list) {
  // [a, b, a, c] becomes [b, a, c].
  std::unordered_set<CBaseObject*> seen;
  std::vector<CBaseObject*> kept;
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    if (seen.insert(*it).second) kept.push_back(*it);
  }
  list.assign(kept.rbegin(), kept.rend());
}

// Apart from text blocks, only these kinds contribute a reference.
bool ListsOwnReference(std::int32_t kind) {
  switch (kind) {
    case kObjectImage:
    case kObjectAnimImage:
    case kObjectVideo:
    case kObjectAudio:
    case kObjectDocument:
    case kObjectIpix: return true;
    default: return false;
  }
}

// Appends what one object contributes; true when it contributed.
bool AppendObjectReferences(const CBaseObject& object, std::u16string& text) {
  const auto* content = dynamic_cast<const CCWObject*>(&object);
  if (!content) return false;
  if (const auto* block = dynamic_cast<const CObjText*>(content)) {
    for (const CReference& reference : block->references) CObjReferenceList::AppendReference(reference, text);
    return !block->references.empty();
  }
  if (!ListsOwnReference(content->GetObjectKind())) return false;
  const CReference* reference = content->GetReference();
  // A reference of kind 0 is skipped.
  if (!reference || reference->GetKind() == 0) return false;
  CObjReferenceList::AppendReference(*reference, text);
  return true;
}

}  // namespace

bool CObjReferenceList::BuildReferenceText(CTitleData& title, const CObjReferenceList& list, std::u16string& text,
                                           CPlate* page, const std::vector<CPlate*>* page_list,
                                           std::int32_t* latest_stamp) {
  text.clear();
  // Raised to the newest time stamp among objects that contributed.
  if (latest_stamp) *latest_stamp = 0;
  // Without a given page, the walk starts from the list's parent.
  CBaseObject* node = page ? page : list.GetParent();
  const std::vector<CPlate*>& pages = page_list ? *page_list : title.PageList();

  std::vector<CBaseObject*> objects;
  switch (list.scope) {
    case tags::PAGE:
      if (auto* plate = dynamic_cast<CPlate*>(node)) CollectShownObjects(*plate, objects);
      break;
    case tags::CHAP: {
      CPlate* chapter = ClimbTo(node, tags::CHAP, {tags::TITL});
      // With no chapter above before the title, the result is true with empty text.
      if (!chapter) return true;
      auto entry = std::find(pages.begin(), pages.end(), chapter);
      // A chapter missing from the page list contributes nothing.
      if (entry == pages.end()) break;
      // A page of the title's level that follows the chapter in the list is not the chapter's.
      for (++entry; entry != pages.end() && (*entry)->GetTag() != tags::CHAP; ++entry) {
        if ((*entry)->GetTag() == tags::PAGE && (*entry)->IsWithin(chapter)) CollectShownObjects(**entry, objects);
      }
      KeepLastPlaces(objects);
      break;
    }
    case tags::SECT: {
      CPlate* section = ClimbTo(node, tags::SECT, {tags::TITL, tags::FRAM, tags::CHAP, tags::ASSU});
      if (!section) return true;
      for (const auto& child : section->Children()) {
        // The section's own content objects are listed directly, together with the objects shown
        // on its pages; other children are ignored.
        if (child->GetTag() == tags::CWOB) {
          objects.push_back(child.get());
        } else if (auto* child_page = dynamic_cast<CPlate*>(child.get()); child_page && child->GetTag() == tags::PAGE) {
          CollectShownObjects(*child_page, objects);
        }
      }
      KeepLastPlaces(objects);
      break;
    }
    case tags::TITL:
      // Title scope starts at the root, so the walk covers the whole tree.
      if (title.GetRoot()) objects.push_back(title.GetRoot());
      break;
    // Any other scope gives empty text and still returns true.
    default: return true;
  }

  for (CBaseObject* start : objects) {
    // Depth first in child order, without recursion: trees read from files can be deep.
    std::vector<const CBaseObject*> pending{start};
    while (!pending.empty()) {
      const CBaseObject* object = pending.back();
      pending.pop_back();
      if (AppendObjectReferences(*object, text) && latest_stamp) {
        *latest_stamp = std::max(*latest_stamp, object->GetTimeStamp());
      }
      const auto& children = object->Children();
      // Pushed in reverse so children come off the stack in their order.
      for (auto child = children.rbegin(); child != children.rend(); ++child) pending.push_back(child->get());
    }
  }
  return true;
}
