/*
 * CPlate nodes of the title tree load their page properties from the record stream and resolve
 * unset (-1 or inherit) values by walking up through ParentPlate to the nearest ancestor that sets
 * them, with title defaults at the end. GetFirstPage drives the FindFirstPage answers, which
 * subclasses may override, with an explicit stack and a set of open nodes. The free functions find
 * enclosing nodes by tag, and build the object list of a page by collecting each level from
 * LevelsOfPage, outermost first. RemoveExcludedInherited is meant to run on that list afterwards,
 * once ResolveExcludedIds has turned stored ids into objects.
 */
#include "model/Plate.h"

#include <algorithm>
#include <unordered_set>

#include "model/GroupObject.h"
#include "model/LimitedReader.h"
#include "model/TitleData.h"
#include "model/TreeWalk.h"

namespace {

// Unlike IsNodeTag, leaves out PAGE and TRST; used when a node searches its own children.
bool IsContainerTag(ObjectTag tag) {
  return tag == tags::TSEC || tag == tags::TITL || tag == tags::FRAM || tag == tags::CHAP || tag == tags::SECT ||
         tag == tags::TEST || tag == tags::ASSU;
}

const CPlate* AsPlate(const CBaseObject* object) { return dynamic_cast<const CPlate*>(object); }
CPlate* AsPlate(CBaseObject* object) { return dynamic_cast<CPlate*>(object); }

// Id 0 clears the reference, -1 inherits, and an unknown id keeps the current value.
CResRef ResourceField(CTitleData& title, std::int32_t id, const CResRef& current, bool mark_in_use) {
  if (id == 0) return CResRef();
  if (id == -1) return CResRef::Inherit();
  std::shared_ptr<CRes> resource = title.FindResourceById(id);
  if (!resource) return current;
  if (mark_in_use) resource->MarkInUse();
  return CResRef(resource);
}

}  // namespace

bool IsNodeTag(ObjectTag tag) {
  return tag == tags::TITL || tag == tags::CHAP || tag == tags::SECT || tag == tags::PAGE || tag == tags::FRAM ||
         tag == tags::ASSU || tag == tags::TEST || tag == tags::TSEC || tag == tags::TRST;
}

bool IsGroupTag(ObjectTag tag) {
  return tag == tags::RGRP || tag == tags::FORM || tag == tags::OQST || tag == tags::OGRP || tag == tags::TRQG;
}

CPlate::CPlate(CTitleData& title, CBaseObject* parent, ObjectTag tag, std::u16string name)
    : CBaseObject(title, parent, tag, std::move(name)) {
  // The title holds concrete defaults so inheritance ends with values; other nodes start unset.
  if (tag == tags::TITL) {
    background_color = 0xFFFFFF;
    link_color = 0xFF0000;
    text_color = 0;
    page_width = kDefaultPageWidth;
    page_height = kDefaultPageHeight;
    frame_flag = 0;
    font.height = -13;
    font.weight = 400;
    font.SetFaceName(u"Arial");
  } else {
    background_color = link_color = text_color = -1;
    page_width = page_height = -1;
    background_picture = CResRef::Inherit();
    background_sound = CResRef::Inherit();
    // Frames start with frame_flag 1, which stops LevelsOfPage from climbing past them.
    frame_flag = tag == tags::FRAM ? 1 : 0;
    font.height = -1;
    transition.SetEffect(TransitionDirection::In, kTransitionInherit);
  }
}

ReadCount CPlate::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  // The first int is the size of the base part; it is read even when the limit leaves nothing
  // more.
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  // The reader is given the limit and the bytes already consumed: four for the part size plus what
  // the base load read.
  LimitedReader in(stream, limit, 4 + CBaseObject::Load(title, stream, std::uint32_t(part)));
  // A title that stores -1 falls back to white, since nothing is above it to inherit from.
  if (in.Int(background_color) && GetTag() == tags::TITL && background_color == -1) background_color = 0xFFFFFF;
  in.Int(text_color);
  in.Int(page_width);
  in.Int(page_height);
  in.Nested([&] { return ReadStreamLogFont(stream, font); });
  std::int32_t id = 0;
  if (in.Int(id)) background_picture = ResourceField(title, id, background_picture, true);
  if (in.Int(id)) background_sound = ResourceField(title, id, background_sound, true);
  in.Int(frame_flag);
  std::int32_t items = 0;
  if (in.Int(items)) {
    // Reading stops at the first failed int; 0, -1 and the node's own id are skipped, and objects
    // are filled in later by ResolveExcludedIds.
    for (std::uint32_t i = 0; i < std::uint32_t(items) && in.Int(id); ++i) {
      if (id != 0 && id != -1 && id != GetId()) excluded.push_back({id, nullptr});
    }
  }
  in.Int(stored_word);
  for (std::int32_t& setting : layout) in.Int(setting);
  // `items` is reused for the resource list; ids with no resource are dropped.
  if (in.Int(items)) {
    for (std::uint32_t i = 0; i < std::uint32_t(items) && in.Int(id); ++i) {
      if (id == 0 || id == -1) continue;
      if (std::shared_ptr<CRes> resource = title.FindResourceById(id)) listed_resources.emplace_back(resource);
    }
  }
  in.Int(list_flag);
  in.Int(link_color);
  // The transition gets whatever remains of the limit.
  in.Nested([&] { return transition.Load(title, stream, limit - in.Count()); });
  return in.Count();
}

std::int32_t CPlate::GetDataSize() const {
  // A fixed 168 bytes, four per stored id and 24 more. Example: 2 exclusions and 1 listed resource
  // give 168 + 12 + 24 = 204.
  return 168 + 4 * std::int32_t(excluded.size() + listed_resources.size()) + 24;
}

void CPlate::DropResource(const CRes& resource) {
  if (background_picture.Is(resource)) background_picture = CResRef();
  if (background_sound.Is(resource)) background_sound = CResRef();
  // Also drops references whose resource is already gone.
  std::erase_if(listed_resources, [&](const CResRef& ref) { return ref.Is(resource) || !ref.Get(); });
}

const CPlate* CPlate::ParentPlate() const { return AsPlate(GetParent()); }

void CPlate::GetPageSize(std::int32_t& width, std::int32_t& height) const {
  // Example: the page stores -1, its chapter width 800 and height -1, so the result is 800 by -1.
  for (const CPlate* node = this; node; node = node->ParentPlate()) {
    if (node->page_width != -1) {
      // The height comes from the same node as the width, even when it is unset there.
      width = node->page_width;
      height = node->page_height;
      return;
    }
  }
  width = kDefaultPageWidth;
  height = kDefaultPageHeight;
}

std::int32_t CPlate::GetBackgroundColor() const {
  for (const CPlate* node = this; node; node = node->ParentPlate()) {
    if (node->background_color != -1) return node->background_color;
  }
  // Same white the title constructor sets.
  return 0xFFFFFF;
}

std::int32_t CPlate::GetLinkColor() const {
  for (const CPlate* node = this; node; node = node->ParentPlate()) {
    if (node->link_color != -1) return node->link_color;
  }
  return 0xFF0000;
}

// This node counts as set when either its colour or font height is set, but an ancestor only when
// both are. Example: a parent with colour 0 and height -1 is passed over.
void CPlate::GetFont(LogFont& out, std::int32_t& color) const {
  if (text_color != -1 || font.height != -1) {
    out = font;
    color = text_color;
    return;
  }
  for (const CPlate* node = ParentPlate(); node; node = node->ParentPlate()) {
    if (node->text_color != -1 && node->font.height != -1) {
      out = node->font;
      color = node->text_color;
      return;
    }
  }
  out = LogFont();
  out.height = -13;
  out.SetFaceName(u"Arial");
  color = 0;
}

CRes* CPlate::GetBackgroundImage() const {
  for (const CPlate* node = this; node; node = node->ParentPlate()) {
    // A stored empty reference is not inherit, so it stops the walk and gives null.
    if (!node->background_picture.IsInherit()) return node->background_picture.Get();
  }
  return nullptr;
}

CRes* CPlate::GetBackgroundSound() const {
  for (const CPlate* node = this; node; node = node->ParentPlate()) {
    if (!node->background_sound.IsInherit()) return node->background_sound.Get();
  }
  return nullptr;
}

std::int32_t CPlate::GetTransitionType() const {
  for (const CPlate* node = this; node; node = node->ParentPlate()) {
    const std::int32_t effect = node->transition.GetEffect(TransitionDirection::In);
    if (effect != kTransitionInherit) return effect;
  }
  return kTransitionNone;
}

// The speed comes from the node whose effect decided GetTransitionType; with none, 10.
std::int32_t CPlate::GetTransitionDuration() const {
  for (const CPlate* node = this; node; node = node->ParentPlate()) {
    if (node->transition.GetEffect(TransitionDirection::In) != kTransitionInherit) {
      return node->transition.GetSpeed(TransitionDirection::In);
    }
  }
  return 10;
}

// Hidden when any node on the way up clears bit 0 of list_flag or is a TRST. A test that draws
// pages, or a test section with random questions, hides what is below it but not itself. The walk
// ends at the title.
bool CPlate::IsListedInTOC() const {
  for (const CPlate* node = this; node; node = node->ParentPlate()) {
    if (!(node->list_flag & 1)) return false;
    if (node->GetTag() == tags::TRST) return false;
    if (node != this) {
      if (node->GetTag() == tags::TEST && node->GetPagesToDraw() > 0) return false;
      if (node->GetTag() == tags::TSEC && node->GetRandomQuestionCount() > 0) return false;
    }
    if (node->GetTag() == tags::TITL) return true;
  }
  return true;
}

bool IsDrawablePage(const CBaseObject& object) {
  return object.GetTag() == tags::PAGE || object.GetTag() == tags::QUST;
}

bool IsPageContainer(const CBaseObject& object) {
  const ObjectTag tag = object.GetTag();
  return tag == tags::TSEC || tag == tags::TITL || tag == tags::CHAP || tag == tags::SECT || tag == tags::TEST ||
         tag == tags::ASSU;
}

// Base rule: a page answers itself, any other node searches its children.
CPlate::FirstPageSearch CPlate::FindFirstPage() {
  if (GetTag() == tags::PAGE) return {.kind = FirstPageSearch::Kind::kFound, .node = this};
  return {.kind = FirstPageSearch::Kind::kChildren};
}

CPlate* CPlate::GetFirstPage() {
  using Kind = FirstPageSearch::Kind;
  // A node being searched, and the node it asked for its first page.
  struct Open {
    CPlate* owner;
    FirstPageSearch search;
    std::size_t next = 0;
    CPlate* asked = nullptr;
    CPlate* first_container = nullptr;
  };
  std::vector<Open> open;
  // The nodes on `open`: a section that sends the search back to the node around it would
  // otherwise be asked again without end; asked again, a node has no first page.
  std::unordered_set<const CPlate*> searching;
  CPlate* answer = nullptr;
  bool answered = false;
  // Pushes the node's search frame; a node already open answers null at once, ending the cycle.
  const auto ask = [&](CPlate& node) {
    if (!searching.insert(&node).second) {
      answer = nullptr;
      answered = true;
      return;
    }
    open.push_back({&node, node.FindFirstPage()});
  };
  // Pops the top frame and hands `page` to the frame below, which sees `answered` on its next
  // pass.
  const auto finish = [&](CPlate* page) {
    searching.erase(open.back().owner);
    open.pop_back();
    answer = page;
    answered = true;
  };
  ask(*this);
  while (!open.empty()) {
    Open& top = open.back();
    const FirstPageSearch& search = top.search;
    // The frame on top asked a node whose answer has just arrived.
    if (answered) {
      // The first page of `top.asked`.
      answered = false;
      if (search.kind == Kind::kSameAs) {
        finish(answer);
        continue;
      }
      if (search.kind == Kind::kChildren) {
        // A children search takes only a PAGE as its answer; anything else is remembered, once, as
        // the fallback container and the scan goes on.
        if (answer && answer->GetTag() == tags::PAGE) {
          finish(answer);
          continue;
        }
        if (!top.first_container) top.first_container = top.asked;
      } else if (answer &&
                 (IsDrawablePage(*answer) || (search.accept_drawing_sections && answer->GetTag() == tags::TSEC &&
                                              answer->GetRandomQuestionCount() != 0))) {
        finish(answer);
        continue;
      }
    }
    switch (search.kind) {
      case Kind::kFound: finish(search.node); continue;
      case Kind::kSameAs:
        top.asked = search.node;
        ask(*search.node);
        continue;
      case Kind::kChildren:
      case Kind::kAmong: {
        // The next node looked at that is a page, or a container to ask.
        const bool children = search.kind == Kind::kChildren;
        const std::size_t count = children ? top.owner->Children().size() : search.nodes.size();
        CPlate* page = nullptr;
        CPlate* container = nullptr;
        // Stops at the first page or container; non-plate children and other nodes are passed
        // over.
        while (top.next < count && !page && !container) {
          CPlate* node = children ? AsPlate(top.owner->Children()[top.next].get()) : search.nodes[top.next];
          ++top.next;
          if (!node) continue;
          if (children ? node->GetTag() == tags::PAGE : IsDrawablePage(*node)) {
            page = node;
          } else if (children ? IsContainerTag(node->GetTag()) : IsPageContainer(*node)) {
            container = node;
          }
        }
        if (page) {
          finish(page);
        } else if (container) {
          top.asked = container;
          ask(*container);
        } else {
          // Example: children chapters A and B, neither with pages: A answers A, it becomes
          // first_container, B answers B, and the node answers A.
          finish(top.first_container ? top.first_container : top.owner);
        }
        continue;
      }
    }
  }
  // The root frame's answer, which is the last one finished.
  return answer;
}

// Only direct children and the direct members of OGRP groups are looked at.
void CPlate::CollectQuestions(std::vector<CBaseObject*>& list) const {
  for (const auto& child : Children()) {
    if (child->GetTag() == tags::OQST) {
      list.push_back(child.get());
    } else if (child->GetTag() == tags::OGRP) {
      for (const auto& member : child->Children()) {
        if (member->GetTag() == tags::OQST) list.push_back(member.get());
      }
    }
  }
}

void CPlate::ResolveExcludedIds(CTitleData& title) {
  // An unknown id leaves null, which RemoveExclusionsOf skips.
  for (ExcludedObject& entry : excluded) entry.object = title.FindObjectById(entry.id);
}

CPlate* FindEnclosingPlate(const CBaseObject* object) {
  for (; object; object = object->GetParent()) {
    const ObjectTag tag = object->GetTag();
    // Questions count as well; the cast gives null when the object is not a CPlate.
    if (IsNodeTag(tag) || tag == tags::QUST) return const_cast<CPlate*>(AsPlate(object));
  }
  return nullptr;
}

namespace {
CPlate* FindEnclosingTagged(const CBaseObject* object, ObjectTag wanted) {
  for (; object; object = object->GetParent()) {
    if (object->GetTag() == wanted) return const_cast<CPlate*>(AsPlate(object));
    // The search never goes above the title.
    if (object->GetTag() == tags::TITL) return nullptr;
  }
  return nullptr;
}
}  // namespace

CPlate* FindEnclosingTest(const CBaseObject* object) { return FindEnclosingTagged(object, tags::TEST); }
CPlate* FindEnclosingTestSection(const CBaseObject* object) { return FindEnclosingTagged(object, tags::TSEC); }

// A SECT counts only directly below a TEST; any other SECT ends the search with null.
CPlate* FindEnclosingTestPart(const CBaseObject* object) {
  for (; object; object = object->GetParent()) {
    const ObjectTag tag = object->GetTag();
    if (tag == tags::TSEC) return const_cast<CPlate*>(AsPlate(object));
    if (tag == tags::SECT) {
      const CBaseObject* parent = object->GetParent();
      return parent && parent->GetTag() == tags::TEST ? const_cast<CPlate*>(AsPlate(object)) : nullptr;
    }
    if (tag == tags::TITL) return nullptr;
  }
  return nullptr;
}

CPlate* FindRandomizingTestNode(const CBaseObject* object) {
  // The enclosing test is preferred over the test section.
  if (CPlate* test = FindEnclosingTest(object); test && test->HasRandomQuestionList()) return test;
  if (CPlate* section = FindEnclosingTestSection(object); section && section->GetRandomQuestionCount() != 0) {
    return section;
  }
  return nullptr;
}

namespace {

void CollectLevel(const CBaseObject& level, std::vector<CBaseObject*>& list, std::uint32_t flags) {
  // The level itself has no `above` and returns true. Only CWOB, group and OQST objects are
  // listed; a hidden TRQG row returns false and is not listed.
  WalkTree(level, [&](const CBaseObject& object, const CBaseObject* above) {
    if (!above) return true;
    auto* child = const_cast<CBaseObject*>(&object);
    const ObjectTag tag = child->GetTag();
    if (tag == tags::TRQG) {
      if (const auto* row = dynamic_cast<const CGroupObject*>(child); row && row->IsRowHidden()) return false;
    }
    if (tag == tags::CWOB) {
      // A CWOB below another CWOB is listed only with kCollectMembers.
      if (above->GetTag() != tags::CWOB || (flags & kCollectMembers)) list.push_back(child);
      return true;
    }
    if (tag == tags::FORM || tag == tags::RGRP || tag == tags::OGRP || tag == tags::TRQG) {
      list.push_back(child);
      return (flags & kCollectMembers) != 0;
    }
    if (tag == tags::OQST) {
      if (flags & kCollectNoQuestions) return false;
      list.push_back(child);
      return (flags & kCollectQuestionObjects) != 0;
    }
    return false;
  });
}

// Each resolved exclusion removes the excluded object and its direct children from the list.
// Children whose group is itself listed stay, and an exclusion that meets an object inside the
// node is erased from `node.excluded`.
void RemoveExclusionsOf(CPlate& node, std::vector<CBaseObject*>& list) {
  for (std::size_t x = 0; x < node.excluded.size();) {
    const CBaseObject* excluded = node.excluded[x].object;
    bool dropped_exclusion = false;
    if (excluded) {
      for (std::size_t i = 0; i < list.size();) {
        CBaseObject* entry = list[i];
        if (entry != excluded && entry->GetParent() != excluded) {
          ++i;
          continue;
        }
        if (entry->IsWithin(&node) && entry != &node) {
          // An exclusion never hides a node's own objects.
          node.excluded.erase(node.excluded.begin() + std::ptrdiff_t(x));
          dropped_exclusion = true;
          break;
        }
        CBaseObject* group = entry->GetParent();
        const bool group_listed =
            group && IsGroupTag(group->GetTag()) && std::find(list.begin(), list.end(), group) != list.end();
        if (group_listed) {
          ++i;
        } else {
          list.erase(list.begin() + std::ptrdiff_t(i));
        }
      }
    }
    if (!dropped_exclusion) ++x;
  }
}

}  // namespace

std::vector<CPlate*> LevelsOfPage(CPlate& page) {
  std::vector<CPlate*> levels{&page};
  // Climbs until a frame is included or no plate parent is left. Example: a page in a section in a
  // chapter in a title with no frames gives [title, chapter, section, page].
  while (levels.back()->frame_flag != 1) {
    CPlate* parent = AsPlate(levels.back()->GetParent());
    if (!parent) break;
    levels.push_back(parent);
  }
  std::reverse(levels.begin(), levels.end());
  return levels;
}

void CollectPageObjects(const CPlate& page, std::vector<CBaseObject*>& list, std::uint32_t flags) {
  for (const CPlate* level : LevelsOfPage(const_cast<CPlate&>(page))) {
    std::uint32_t level_flags = flags;
    // kCollectNoUpperQuestions turns into kCollectNoQuestions for every level but the page.
    if (level != &page && (flags & kCollectNoUpperQuestions)) level_flags |= kCollectNoQuestions;
    CollectLevel(*level, list, level_flags);
  }
}

void RemoveExcludedInherited(CPlate& page, std::vector<CBaseObject*>& list) {
  // Exclusions are applied level by level, outermost first.
  for (CPlate* level : LevelsOfPage(page)) RemoveExclusionsOf(*level, list);
}
