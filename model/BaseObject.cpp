/*
 * Implements the shared base of title-tree objects. Construction and Load give each object its id
 * and its place in the tree; Load reads the record head common to every object and attaches the
 * object to its parent as soon as the parent id is known. The tree operations either walk with an
 * explicit stack or hand per-object virtual hooks (StampIfReferring, ResetOwnRuntimeFlag,
 * AddOwnBounds) to WalkTree for subclasses to override. Children are owned through unique_ptr;
 * parent_ is a plain back pointer that AppendChild sets.
 */
#include "model/BaseObject.h"

#include <algorithm>

#include "model/TitleData.h"
#include "model/TreeWalk.h"
#include "platform/win/Clock.h"

// Renders a four-byte tag lowest byte first, so bits 0-7 give the first character. Any byte
// outside printable ASCII 0x20-0x7E becomes '?', so the text always has four characters.
std::string TagText(ObjectTag tag) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char ch = char((tag >> (8 * i)) & 0xFF);
    text.push_back(ch >= 0x20 && ch < 0x7F ? ch : '?');
  }
  return text;
}

CBaseObject::CBaseObject(CTitleData& title, CBaseObject* parent, ObjectTag tag, std::u16string name)
    : title_(&title), name_(std::move(name)), tag_(tag), parent_(parent) {
  // While loading, the id stays 0 until Load reads it from the record, so the title's counter is
  // not advanced for objects whose ids come from the file.
  if (!title.IsLoading()) id_ = title.TakeNextId();
}

CBaseObject::~CBaseObject() {
  // Deep trees are taken apart without recursion, so no title can exhaust the stack.
  std::vector<std::unique_ptr<CBaseObject>> pending = std::move(children_);
  while (!pending.empty()) {
    std::unique_ptr<CBaseObject> object = std::move(pending.back());
    pending.pop_back();
    // Each popped object's children move into `pending` before the object is destroyed at the end
    // of the iteration, so its own destructor finds `children_` empty and does no further work.
    for (auto& child : object->children_) pending.push_back(std::move(child));
    object->children_.clear();
  }
}

ReadCount CBaseObject::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  ReadCount count = ReadStreamInt(stream, id_);
  // A limit of 4 or less covers only the id; the reported size is the fixed 4 or 8 of what was
  // read.
  if (limit <= 4) return 4;
  std::int32_t parent_id = 0;
  count += ReadStreamInt(stream, parent_id);
  // The root's parent id is not used; every other object joins its parent at once, so a
  // record cut short later still leaves the object in the tree.
  if (tag_ != tags::TITL) title.AttachLoadingObject(*this, parent_id);
  if (limit <= 8) return 8;
  count += ReadStreamString(stream, name_);
  if (count >= limit) return count;
  count += ReadStreamInt(stream, flags_);
  if (count < limit) count += ReadStreamInt(stream, time_stamp_);
  if (count < limit) {
    // The string list is read with a null target, and the word after it goes into a local that is
    // not kept.
    count += ReadStreamStringList(stream, nullptr);
    std::int32_t unused = 0;
    count += ReadStreamInt(stream, unused);
  }
  return count;
}

// Sums GetDataSize plus 8 for each object in the subtree. For example, a root of size 0 with two
// children of size 10 gives 8 + 18 + 18 = 44.
std::int64_t CBaseObject::GetTreeSize() const {
  std::int64_t size = 0;
  std::vector<const CBaseObject*> pending{this};
  while (!pending.empty()) {
    const CBaseObject* object = pending.back();
    pending.pop_back();
    size += object->GetDataSize() + 8;
    for (const auto& child : object->children_) pending.push_back(child.get());
  }
  return size;
}

bool CBaseObject::HasClickAction() const {
  // Looks only at direct children, not deeper descendants.
  return std::any_of(children_.begin(), children_.end(), [](const auto& child) { return child->IsClickAction(); });
}

void CBaseObject::PropagateStamp(std::int32_t time, const CBaseObject* object) {
  WalkTree(*this, [&](CBaseObject& each) {
    each.StampIfReferring(time, object);
    return true;
  });
}

void CBaseObject::ResetRuntimeFlag() {
  WalkTree(*this, [](CBaseObject& each) {
    each.ResetOwnRuntimeFlag();
    return true;
  });
}

void CBaseObject::GetBounds(ObjectRect& rect, const CPlate* page) const {
  WalkTree(
      *this,
      [&](const CBaseObject& each) {
        each.AddOwnBounds(rect, page);
        return true;
      },
      [&](const CBaseObject&) {
        // Keeps right no less than left and bottom no less than top.
        rect.right = std::max(rect.right, rect.left);
        rect.bottom = std::max(rect.bottom, rect.top);
      });
}

void CBaseObject::ResolveObjectIds(CTitleData&) {}

void CBaseObject::DropResource(const CRes&) {}

CBaseObject* CBaseObject::FindObjectById(std::int32_t id) {
  std::vector<CBaseObject*> pending{this};
  while (!pending.empty()) {
    CBaseObject* object = pending.back();
    pending.pop_back();
    if (object->id_ == id) return object;
    // Children are pushed in reverse so the first child is popped next, which gives pre-order
    // depth-first order.
    for (auto it = object->children_.rbegin(); it != object->children_.rend(); ++it) pending.push_back(it->get());
  }
  return nullptr;
}

void CBaseObject::Touch(std::int32_t time) {
  // A time of 0 means now: the wall clock in seconds, narrowed to 32 bits.
  time_stamp_ = time ? time : std::int32_t(platform::GetClock().WallSeconds());
}

bool CBaseObject::IsLockedInTree(const CTitleData& title) const {
  // Locking applies only when the title's options have 0x08 set; the object is then locked when it
  // or any ancestor has flag bit 1.
  if (!(title.GetOptions() & 0x08)) return false;
  for (const CBaseObject* object = this; object; object = object->parent_) {
    if (object->flags_ & 1) return true;
  }
  return false;
}

CBaseObject* CBaseObject::AppendChild(std::unique_ptr<CBaseObject> child) {
  // The returned pointer stays owned by this object's children vector.
  child->parent_ = this;
  children_.push_back(std::move(child));
  return children_.back().get();
}

bool CBaseObject::IsWithin(const CBaseObject* ancestor) const {
  // A null `ancestor` gives false, because the loop ends before `object` becomes null.
  for (const CBaseObject* object = this; object; object = object->parent_) {
    if (object == ancestor) return true;
  }
  return false;
}
