/*
 * Gathers the actions a page reacts to from the levels LevelsOfPage yields, builds a bit mask of
 * the triggers they use, and matches actions against an incoming trigger. Hide actions found below
 * each level's non-tree children are appended after that level's other actions and set the leave
 * bit, as do content objects with an out transition.
 */
#include "player/PageActions.h"

#include "model/Action.h"
#include "model/CWObject.h"
#include "model/Plate.h"
#include "model/TreeWalk.h"

namespace {

// Every hide action at or below the object; true when one was found or a content object
// below has a hide effect.
bool CollectHideActions(CBaseObject& root, std::vector<CAction*>& actions) {
  bool found = false;
  WalkTree(root, [&](CBaseObject& object) {
    // Returning false keeps the walk from descending into the action itself.
    if (object.GetTag() == tags::ACTN) {
      auto& action = static_cast<CAction&>(object);
      if (action.trigger == kTriggerHide) {
        actions.push_back(&action);
        found = true;
      }
      return false;
    }
    if (auto* content = dynamic_cast<CCWObject*>(&object);
        content && content->GetTransitionType(TransitionDirection::Out) != kTransitionNone) {
      found = true;
    }
    return true;
  });
  return found;
}

void CollectLevel(CPlate& node, PageActionSet& set) {
  for (const auto& child : node.Children()) {
    if (child->GetTag() != tags::ACTN) continue;
    auto& action = static_cast<CAction&>(*child);
    // Hide actions are skipped here; the second loop collects them from the non-tree children.
    if (action.trigger == kTriggerHide) continue;
    set.actions.push_back(&action);
    // Only triggers from 0 to kTriggerTimer set a mask bit, bit n for trigger n; an action with a
    // trigger outside that range stays in the list but sets no bit.
    if (action.trigger >= 0 && action.trigger <= kTriggerTimer) set.trigger_mask |= 1u << action.trigger;
  }
  for (const auto& child : node.Children()) {
    // Child tree nodes are not searched for hide actions.
    if (IsTreeNodeTag(child->GetTag())) continue;
    if (CollectHideActions(*child, set.actions)) set.trigger_mask |= kPageMaskLeave;
  }
}

}  // namespace

void CollectPageActions(CPlate& page, PageActionSet& set) {
  set.actions.clear();
  set.trigger_mask = 0;
  for (CPlate* level : LevelsOfPage(page)) CollectLevel(*level, set);
  // RemoveExcludedInherited works on CBaseObject pointers, so the list is copied out and cast back
  // in the order it leaves.
  std::vector<CBaseObject*> entries(set.actions.begin(), set.actions.end());
  RemoveExcludedInherited(page, entries);
  set.actions.clear();
  for (CBaseObject* entry : entries) set.actions.push_back(static_cast<CAction*>(entry));
}

bool ActionFiresFor(const CAction& action, std::int32_t trigger, std::int32_t key, std::int32_t modifiers) {
  // An any-key action matches every key trigger, whatever its key code and modifiers.
  if (action.trigger == kTriggerAnyKey && trigger == kTriggerKey) return true;
  if (action.trigger != trigger) return false;
  // Modifiers are compared for equality, not as a subset.
  if (trigger == kTriggerKey) return action.key_code == key && action.modifiers == modifiers;
  return true;
}
