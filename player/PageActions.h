#pragma once
// The actions a page runs: its own and those of the levels it inherits from, with the
// trigger mask that tells which triggers have any.

#include <cstdint>
#include <vector>

class CAction;
class CPlate;

enum PageTriggerBits : std::uint32_t {
  kPageMaskClick = 1u << 2,
  kPageMaskDoubleClick = 1u << 3,
  kPageMaskKey = 1u << 4,
  kPageMaskShow = 1u << 5,
  kPageMaskAnyKey = 1u << 7,
  kPageMaskLeave = 1u << 8,  // hide actions or hide effects on the page or the levels above
  kPageMaskRightClick = 1u << 9,
  kPageMaskTimer = 1u << 10,
};

struct PageActionSet {
  std::vector<CAction*> actions;  // the highest level first; hide actions after each level's others
  std::uint32_t trigger_mask = 0;
};

// Collects the actions of the page and the levels above it (up to a level that stops
// inheritance), then drops those of objects that the page or a level between excludes.
void CollectPageActions(CPlate& page, PageActionSet& set);

// Whether the action fires for the trigger: its own trigger, or an any-key action for a key;
// a key action also needs its key code and modifiers.
bool ActionFiresFor(const CAction& action, std::int32_t trigger, std::int32_t key, std::int32_t modifiers);
