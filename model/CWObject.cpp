/*
 * Implements the content-object base. Loading is layered: a leading word gives the length of the
 * content part, that part embeds the base-object part, and LoadOwnPart reads the kind's own
 * fields. Stored x_ and y_ become distances from the page's right or bottom edge when the
 * anchoring flags are set, and the Get and Set pairs convert them using the anchor page's size.
 * The effective transition is chosen from enclosing groups, and click, resize and on-top rules
 * follow kind and parent chain.
 */
#include "model/CWObject.h"

#include <algorithm>

#include "model/Action.h"
#include "model/GroupObject.h"
#include "model/Plate.h"
#include "model/Saturate.h"
#include "model/TitleData.h"

CCWObject::CCWObject(CTitleData& title, CBaseObject* parent, std::int32_t kind, CResRef resource, std::u16string name)
    : CBaseObject(title, parent, tags::CWOB, std::move(name)), kind_(kind), resource_(std::move(resource)) {}

ReadCount CCWObject::Load(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  std::int32_t part = 0;
  ReadStreamInt(stream, part);
  if (limit <= 4) return 4;
  // The first word is the content part's length. LoadContentPart takes it as its limit and returns
  // what it consumed minus 4, so adding 4 here counts the word itself.
  const ReadCount count = 4 + LoadContentPart(title, stream, std::uint32_t(part));
  return LoadOwnPart(title, stream, limit, count);
}

ReadCount CCWObject::LoadOwnPart(CTitleData&, CRecordStream&, ReadCount, ReadCount count) { return count; }

void CCWObject::LookUpResource(CTitleData& title, std::int32_t id, CResRef& ref) {
  if (id == 0 || id == -1) {
    ref = {};
    return;
  }
  if (std::shared_ptr<CRes> resource = title.FindResourceById(id)) {
    // A found resource is marked in use before the reference takes it.
    resource->MarkInUse();
    ref = CResRef(resource);
  }
}

ReadCount CCWObject::LoadContentPart(CTitleData& title, CRecordStream& stream, ReadCount limit) {
  // The count starts at 4 for the word that carried the part.
  std::int32_t base_part = 0;
  // Going back 4 bytes makes `start` the position of the length word, so the final seek to start +
  // limit lands at the end of the part.
  const std::uint64_t start = stream.GetPosition() - 4;
  ReadCount count = 4 + ReadStreamInt(stream, base_part);
  if (limit <= 8) return count - 4;
  // The base-object part gets its own stored length, `base_part`, as its limit.
  count += CBaseObject::Load(title, stream, std::uint32_t(base_part));
  LimitedReader in(stream, limit, count);
  const bool old_layout = title.GetFileVersion() < 8;
  std::int32_t resource_id = 0;
  // Each field is read through `in`, and the lambda returns as soon as a read reports false, so
  // the fields after it keep their defaults.
  [&] {
    if (!in.More()) return;
    in.Nested([&] { return ReadStreamPair(stream, x_, y_); });
    if (!in.More()) return;
    in.Nested([&] { return ReadStreamPair(stream, width_, height_); });
    // Older files store the right and bottom edges.
    if (old_layout) {
      // For example, a stored right edge of 150 with x 100 gives width 50. The subtraction is done
      // in 64 bits and saturated.
      width_ = SaturateToInt32(std::int64_t(width_) - x_);
      height_ = SaturateToInt32(std::int64_t(height_) - y_);
    }
    if (!in.Int(visible_) || !in.Int(resource_id)) return;
    LookUpResource(title, resource_id, resource_);
    if (!in.Int(on_top_) || !in.Int(lock_) || !in.Int(keep_aspect_) || !in.UInt(content_flags_)) return;
    if (!old_layout) {
      // The transition gets whatever remains of the part's limit after the fields read so far.
      in.Nested([&] { return transition_.Load(title, stream, limit - in.Count()); });
      return;
    }
    // Older files store four transition values; any that are absent keep the defaults 0, 10, 0, 10
    // before ConvertLegacyFlags folds them into the content flags.
    std::int32_t values[4] = {0, 10, 0, 10};
    for (std::int32_t& value : values) {
      if (!in.Int(value)) break;
    }
    content_flags_ = transition_.ConvertLegacyFlags(content_flags_, values[0], values[1], values[2], values[3]);
  }();
  count = in.Count();
  // The only part of the record family that passes over an unread tail.
  if (count < limit) {
    stream.Seek(start + std::uint64_t(limit));
    // Setting the count to the limit lets the caller treat the whole part as consumed.
    count = limit;
  }
  return count - 4;
}

// A node that is itself a plate anchors directly; otherwise the plate enclosing the node is used,
// or the plate enclosing this object when no node is given.
const CPlate* CCWObject::AnchorPlate(const CBaseObject* node) const {
  if (node) {
    if (const auto* plate = dynamic_cast<const CPlate*>(node)) return plate;
    return FindEnclosingPlate(node);
  }
  return FindEnclosingPlate(this);
}

std::int32_t CCWObject::GetLeft(const CBaseObject* node) const {
  if (content_flags_ & kContentRightAnchored) {
    if (const CPlate* plate = AnchorPlate(node)) {
      std::int32_t width = 0, height = 0;
      plate->GetPageSize(width, height);
      // For example, a page 800 wide with a stored x of 100 gives a left of 700. Without an anchor
      // plate the stored value is returned unchanged.
      return SaturateToInt32(std::int64_t(width) - x_);
    }
  }
  return x_;
}

std::int32_t CCWObject::GetTop(const CBaseObject* node) const {
  if (content_flags_ & kContentBottomAnchored) {
    if (const CPlate* plate = AnchorPlate(node)) {
      std::int32_t width = 0, height = 0;
      plate->GetPageSize(width, height);
      return SaturateToInt32(std::int64_t(height) - y_);
    }
  }
  return y_;
}

void CCWObject::SetLeft(std::int32_t x, const CBaseObject* node) {
  x_ = x;
  if (content_flags_ & kContentRightAnchored) {
    if (const CPlate* plate = AnchorPlate(node)) {
      std::int32_t width = 0, height = 0;
      plate->GetPageSize(width, height);
      // The inverse of GetLeft: setting left 700 on an 800-wide page stores 100.
      x_ = SaturateToInt32(std::int64_t(width) - x);
    }
  }
}

void CCWObject::SetTop(std::int32_t y, const CBaseObject* node) {
  y_ = y;
  if (content_flags_ & kContentBottomAnchored) {
    if (const CPlate* plate = AnchorPlate(node)) {
      std::int32_t width = 0, height = 0;
      plate->GetPageSize(width, height);
      y_ = SaturateToInt32(std::int64_t(height) - y);
    }
  }
}

ObjectRect CCWObject::GetRect(const CBaseObject* node) const {
  const std::int32_t left = GetLeft(node), top = GetTop(node);
  return {left, top, SaturateToInt32(std::int64_t(left) + width_), SaturateToInt32(std::int64_t(top) + height_)};
}

void CCWObject::SetRect(const ObjectRect& rect, const CBaseObject* node) {
  SetLeft(rect.left, node);
  SetTop(rect.top, node);
  SetWidth(SaturateToInt32(std::int64_t(rect.right) - rect.left));
  SetHeight(SaturateToInt32(std::int64_t(rect.bottom) - rect.top));
}

void CCWObject::AddOwnBounds(ObjectRect& rect, const CPlate* page) const {
  const ObjectRect own = GetRect(page);
  // The rect counts as empty only when both width and height are non-positive; then it takes this
  // object's rect. Otherwise the two are united, so a rect with zero width but positive height is
  // widened rather than replaced.
  if (rect.right <= rect.left && rect.bottom <= rect.top) {
    rect = own;
  } else {
    rect.left = std::min(rect.left, own.left);
    rect.top = std::min(rect.top, own.top);
    rect.right = std::max(rect.right, own.right);
    rect.bottom = std::max(rect.bottom, own.bottom);
  }
}

void CCWObject::DropResource(const CRes& resource) {
  if (resource_.Is(resource)) resource_ = {};
}

bool CCWObject::HasClickAction() const {
  // Other kinds answer clicks only through a direct action child that IsClickAction accepts.
  if (kind_ == kObjectAudio || kind_ == kObjectButton || kind_ == kObjectMenu) return true;
  return CBaseObject::HasClickAction();
}

bool CCWObject::IsResizable() const {
  if (element_tag_ == tags::RADO || element_tag_ == tags::CHKB) return false;
  return kind_ != kObjectMenu && kind_ != kObjectTestTimer;
}

bool CCWObject::IsOnTop() const {
  // Walks up through consecutive content-object parents and stops at the first parent that is not
  // one.
  for (const CCWObject* object = this; object; object = dynamic_cast<const CCWObject*>(object->GetParent())) {
    if (object->on_top_) return true;
  }
  return false;
}

void CCWObject::RenumberIds(std::int32_t& next_id) {
  // Only the parent's marker is rewritten; `next_id` is not changed here, and the default
  // ReplaceEmbeddedMarker does nothing.
  if (auto* parent = dynamic_cast<CCWObject*>(GetParent())) parent->ReplaceEmbeddedMarker(GetId(), next_id);
}

std::int32_t CCWObject::ReplaceEmbeddedMarker(std::int32_t, std::int32_t) { return 0; }

void CCWObject::CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) {
  for (const auto& child : Children()) {
    // Only direct children that are actions contribute.
    if (auto* action = dynamic_cast<CAction*>(child.get())) {
      items.push_back(&action->main_item);
      owners.push_back(action);
    }
  }
}

bool CCWObject::HasNoTransition() const { return dynamic_cast<const CCWObject*>(GetParent()) != nullptr; }

const CTransition* CCWObject::EffectiveTransition(TransitionDirection direction) const {
  if (HasNoTransition()) return nullptr;
  const CTransition* chosen = &transition_;
  // Each enclosing group with an effect in that direction replaces the choice, so the outermost
  // one wins. For example, with both groups A and B having an effect, an object in A inside B uses
  // B's transition.
  for (const CBaseObject* p = GetParent(); p && IsGroupTag(p->GetTag()); p = p->GetParent()) {
    const auto* group = dynamic_cast<const CGroupObject*>(p);
    if (group && group->GetTransitionType(direction) != kTransitionNone) chosen = &group->GetTransition();
  }
  return chosen;
}

std::int32_t CCWObject::GetTransitionType(TransitionDirection direction) const {
  const CTransition* t = EffectiveTransition(direction);
  return t ? t->GetEffect(direction) : kTransitionNone;
}

std::int32_t CCWObject::GetTransitionParam1(TransitionDirection direction) const {
  const CTransition* t = EffectiveTransition(direction);
  // Without an effective transition the type is none, but the delay and speed still come from the
  // object's own transition.
  return (t ? *t : transition_).GetDelay(direction);
}

std::int32_t CCWObject::GetTransitionDuration(TransitionDirection direction) const {
  const CTransition* t = EffectiveTransition(direction);
  return (t ? *t : transition_).GetSpeed(direction);
}
