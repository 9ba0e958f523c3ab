/*
 * Loads and maintains a button object. Its own record part holds the pressed and hover image ids
 * and the click step, and that layout differs for file version 1. The overrides keep the step and
 * the images in line with the title when objects or resources change.
 */
#include "model/ObjButton.h"

#include "model/TitleData.h"

CObjButton::CObjButton(CTitleData& title, CBaseObject* parent, CResRef image, std::u16string name, CResRef down,
                       CResRef over)
    : CCWObject(title, parent, kObjectButton, std::move(image), std::move(name)),
      down_image(std::move(down)),
      over_image(std::move(over)) {
  SetOnTop(true);
  SetKeepAspect(true);
}

ReadCount CObjButton::LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  std::int32_t id = 0;
  if (title.GetFileVersion() == 1) {
    // The oldest record stores the click step's fields inline.
    [&] {
      if (!in.Int(strip_flag) || !in.Int(click_item.action_type) || !in.Int(click_item.target_kind) ||
          !in.Int(click_item.target_id) || !in.Int(id)) {
        return;
      }
      LookUpResource(title, id, down_image);
      if (!in.Int(id)) return;
      LookUpResource(title, id, over_image);
      if (!in.String(click_item.text) || !in.Int(reserved) || !in.Int(invisible_flag) || !in.Int(id)) return;
      click_item.SetResourceId(title, id);
      in.UInt(click_item.new_window);
    }();
    return in.Count();
  }
  [&] {
    if (!in.Int(strip_flag) || !in.Nested([&] { return click_item.Load(title, stream); }) || !in.Int(id)) return;
    LookUpResource(title, id, down_image);
    if (!in.Int(id)) return;
    LookUpResource(title, id, over_image);
    if (!in.Int(reserved) || !in.Int(invisible_flag)) return;
    in.Nested([&] { return ReadStreamBlob(stream, data_block); });
  }();
  return in.Count();
}

void CObjButton::ResolveObjectIds(CTitleData& title) { click_item.ResolveReferences(title); }

void CObjButton::StampIfReferring(std::int32_t time, const CBaseObject* object) {
  // Only raises the time stamp, never lowers it.
  if (click_item.RefersTo(object) && GetTimeStamp() < time) Touch(time);
}

void CObjButton::DropResource(const CRes& resource) {
  CCWObject::DropResource(resource);
  // The base class handles the normal image; these lines clear the pressed and hover references.
  if (down_image.Is(resource)) down_image = {};
  if (over_image.Is(resource)) over_image = {};
  click_item.DropResource(resource);
}

void CObjButton::CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) {
  CCWObject::CollectActionItems(items, owners);
  // items and owners are parallel lists: each pushed item is paired with the object at the same
  // index.
  items.push_back(&click_item);
  owners.push_back(this);
}
