#pragma once
// An action of a title object or tree node: the event that fires it, the trigger's
// parameters, the step to run and the optional step to run instead when its conditions fail.

#include <memory>

#include "model/ActionItem.h"
#include "model/BaseObject.h"

enum TriggerCode : std::int32_t {
  kTriggerMouseEnter = 0,
  kTriggerMouseExit = 1,
  kTriggerClick = 2,
  kTriggerDoubleClick = 3,
  kTriggerKey = 4,
  kTriggerShow = 5,
  kTriggerDonePlaying = 6,
  kTriggerAnyKey = 7,
  kTriggerHide = 8,
  kTriggerRightClick = 9,
  kTriggerTimer = 10,
};

// Modifier bits of key triggers.
enum ActionKeyModifiers : std::int32_t { kModifierAlt = 1, kModifierCtrl = 2, kModifierShift = 4 };

class CAction : public CBaseObject {
 public:
  static constexpr std::uint32_t kHasElseItem = 0x1;

  // The default trigger follows the parent's kind: show for tree nodes, click otherwise.
  CAction(CTitleData& title, CBaseObject* parent, std::u16string name = {});

  ReadCount Load(CTitleData& title, CRecordStream& stream, ReadCount limit) override;
  bool IsClickAction() const override { return trigger == kTriggerClick || trigger == kTriggerDoubleClick; }
  void StampIfReferring(std::int32_t time, const CBaseObject* object) override;
  void ResolveObjectIds(CTitleData& title) override;
  void DropResource(const CRes& resource) override;

  bool HasElseItem() const { return flags & kHasElseItem; }
  // The step run instead when the conditions fail; a blank item when the action has none.
  const CActionItem& ElseItem() const;

  std::int32_t trigger;
  std::int32_t delay = 0;  // milliseconds
  std::int32_t key_code = 0;
  std::int32_t modifiers = 0;
  std::int32_t timer_period = 1000;
  CActionItem main_item;
  std::uint32_t flags = 0;

 private:
  // Held only when the action has one: most actions have none, and an item is large.
  std::unique_ptr<CActionItem> else_item_;

  ReadCount LoadVersion1(CTitleData& title, CRecordStream& stream, ReadCount limit, ReadCount count);
};
