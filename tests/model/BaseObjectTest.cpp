/*
 * Builds small trees of plates and plain objects on a title and checks what holds across a whole
 * tree: parent links, click-action lookup, clearing of runtime words, size totals, lookup by id
 * and containment. Further tests cover empty-group bounds, the title-gated lock, time stamps,
 * teardown of a very deep chain, and resource references outliving their resource.
 */
#include "model/BaseObject.h"

#include <gtest/gtest.h>

#include "model/Plate.h"
#include "model/TitleData.h"

namespace base_object_test {

namespace {

// An action stand-in that fires on a click.
class ClickAction : public CBaseObject {
 public:
  using CBaseObject::CBaseObject;
  // Reporting true here is what lets the parent's HasClickAction find this child.
  bool IsClickAction() const override { return true; }
};

TEST(BaseObject, TreeOperationsReachEveryChild) {
  CTitleData title;
  CPlate root(title, nullptr, tags::TITL);
  CBaseObject* page = root.AppendChild(std::make_unique<CPlate>(title, nullptr, tags::PAGE));
  CBaseObject* object = page->AppendChild(std::make_unique<CBaseObject>(title, nullptr, tags::CWOB));
  EXPECT_EQ(object->GetParent(), page);
  EXPECT_FALSE(page->HasClickAction());
  object->SetRuntimeWord(5);
  root.SetRuntimeWord(6);
  // Clearing from the root also reaches the grandchild, so both words read 0 afterwards.
  root.ResetRuntimeFlag();
  EXPECT_EQ(object->GetRuntimeWord(), 0);
  EXPECT_EQ(root.GetRuntimeWord(), 0);
  page->AppendChild(std::make_unique<ClickAction>(title, nullptr, tags::ACTN));
  EXPECT_TRUE(page->HasClickAction());
  // Only direct children count: the root, two levels above the action, still reports false.
  EXPECT_FALSE(root.HasClickAction());
  // Own data sizes plus 8 per object: the nodes count their stored part.
  EXPECT_EQ(root.GetTreeSize(), 2 * (root.GetDataSize() + 8) + 16);
  EXPECT_EQ(root.FindObjectById(object->GetId()), object);
  EXPECT_EQ(root.FindObjectById(999), nullptr);
  EXPECT_TRUE(object->IsWithin(&root));
  EXPECT_FALSE(root.IsWithin(page));
}

TEST(BaseObject, BoundsNeverTurnNegative) {
  CTitleData title;
  CBaseObject group(title, nullptr, tags::OGRP);
  ObjectRect rect{100, 100, 40, 60};
  // The group has no children, so right and bottom (40, 60) lie before left and top (100, 100) and
  // are raised to them, leaving an empty box at 100, 100.
  group.GetBounds(rect, nullptr);
  EXPECT_EQ(rect, (ObjectRect{100, 100, 100, 100}));
}

TEST(BaseObject, LockOnlyCountsWithTheTitleOption) {
  CTitleData title;
  CPlate root(title, nullptr, tags::TITL);
  CBaseObject* child = root.AppendChild(std::make_unique<CBaseObject>(title, nullptr, tags::CWOB));
  root.SetFlags(1);
  EXPECT_FALSE(child->IsLockedInTree(title));  // the option word has no 0x08
}

TEST(BaseObject, TouchUsesTheGivenTimeOrNow) {
  CTitleData title;
  CBaseObject object(title, nullptr, tags::CWOB);
  object.Touch(1234);
  EXPECT_EQ(object.GetTimeStamp(), 1234);
  object.Touch(0);
  // A zero time means now, which must be later than 1234.
  EXPECT_GT(object.GetTimeStamp(), 1234);
}

TEST(BaseObject, DeepTreesAreTakenApartWithoutRecursion) {
  CTitleData title;
  auto root = std::make_unique<CPlate>(title, nullptr, tags::TITL);
  CBaseObject* tip = root.get();
  // Each node hangs below the last, so the chain is 200000 deep; a recursive search or teardown at
  // this depth could exhaust the stack.
  for (int i = 0; i < 200000; ++i) tip = tip->AppendChild(std::make_unique<CBaseObject>(title, nullptr, tags::CWOB));
  EXPECT_EQ(root->FindObjectById(tip->GetId()), tip);
  root.reset();
}

TEST(ResourceReference, DeletedResourcesReadAsNone) {
  CTitleData title;
  auto resource = std::make_shared<CRes>(title);
  title.AddResource(resource);
  const CResRef ref(resource);
  EXPECT_EQ(ref.Get(), resource.get());
  EXPECT_EQ(ref.StoredValue(), resource->GetId());
  // Only after the title drops it and the last shared owner lets go does the reference read as
  // none, with stored value 0; -1 belongs to the inheriting reference.
  title.RemoveResource(*resource);
  resource.reset();
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(ref.StoredValue(), 0);
  EXPECT_EQ(CResRef::Inherit().StoredValue(), -1);
}

}  // namespace

}  // namespace base_object_test
