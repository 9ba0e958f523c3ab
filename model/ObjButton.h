#pragma once
// A button: the object's resource is its normal image; it has a pressed and a hover image
// and a step run when it is clicked.

#include <memory>

#include "model/ActionItem.h"
#include "model/CWObject.h"

class CObjButton : public CCWObject {
 public:
  CObjButton(CTitleData& title, CBaseObject* parent, CResRef image = {}, std::u16string name = {},
             CResRef down_image = {}, CResRef over_image = {});

  bool HasClickAction() const override { return true; }
  void ResolveObjectIds(CTitleData& title) override;
  void StampIfReferring(std::int32_t time, const CBaseObject* object) override;
  void DropResource(const CRes& resource) override;
  void CollectActionItems(std::vector<CActionItem*>& items, std::vector<CBaseObject*>& owners) override;

  std::int32_t strip_flag = 0;
  CActionItem click_item;
  CResRef down_image;
  CResRef over_image;
  std::int32_t reserved = 0;
  std::int32_t invisible_flag = 0;
  std::unique_ptr<Blob> data_block;

 protected:
  ReadCount LoadOwnPart(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count) override;
};
