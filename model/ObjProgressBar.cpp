#include "model/ObjProgressBar.h"

#include <vector>

#include "model/ObjTOC.h"
#include "model/Plate.h"
#include "model/TitleData.h"

namespace {

bool IsWalkedContainer(ObjectTag tag) {
  return tag == tags::TITL || tag == tags::CHAP || tag == tags::SECT || tag == tags::TEST || tag == tags::TSEC ||
         tag == tags::FRAM || tag == tags::ASSU;
}

// The pages under a node in title order, as the page numbering walks them (every page of a
// test, none drawn). The numbering itself is not run: it would overwrite the page numbers
// that the page variables read.
void CollectPages(const CPlate& node, std::vector<const CPlate*>& pages) {
  // Depth first with a stack of its own (titles can nest deeper than the call stack allows);
  // children are pushed last first so they come off in title order.
  std::vector<const CPlate*> pending{&node};
  while (!pending.empty()) {
    const CPlate* current = pending.back();
    pending.pop_back();
    if (current != &node && current->GetTag() == tags::PAGE) {
      pages.push_back(current);
      continue;
    }
    const auto& children = current->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      const auto* child = dynamic_cast<const CPlate*>(it->get());
      if (child && (child->GetTag() == tags::PAGE || IsWalkedContainer(child->GetTag()))) pending.push_back(child);
    }
  }
}

// A page counts when it and every node above it, the title excepted, are listed.
bool IsCounted(const CPlate& page) {
  for (const CBaseObject* up = &page; up && up->GetTag() != tags::TITL; up = up->GetParent()) {
    const auto* node = dynamic_cast<const CPlate*>(up);
    if (node && node->list_flag == 0) return false;
  }
  return true;
}

std::int32_t TwoThirds(std::int32_t value) { return std::int32_t(std::int64_t(value) * 2 / 3); }

}  // namespace

CObjProgressBar::CObjProgressBar(CTitleData& title, CBaseObject* parent, std::u16string name, CResRef resource)
    : CCWObject(title, parent, kObjectProgressBar, std::move(resource), std::move(name)) {}

ReadCount CObjProgressBar::LoadOwnPart(CTitleData&, CRecordStream& stream, ReadCount limit, ReadCount count) {
  LimitedReader in(stream, limit, count);
  [&] {
    if (!in.UInt(style) || !in.Int(background_color) || !in.Int(bar_color) || !in.Int(step)) return;
    if (!in.Int(maximum) || !in.Int(frame_id) || !in.UInt(scope) || !in.Int(timer_interval)) return;
    in.Int(timer_duration);
  }();
  return in.Count();
}

void CObjProgressBar::ResolveObjectIds(CTitleData& title) {
  frame = frame_id == 0 || frame_id == -1 ? nullptr : title.FindObjectById(frame_id);
}

CPlate* CObjProgressBar::GetScopeRoot(CTitleData& title) const {
  return FindScopeRoot(title, GetParent(), scope, frame);
}

void CObjProgressBar::ComputeProgress(std::int32_t& step_out, std::int32_t& maximum_out, std::int32_t* position,
                                      const CPlate* current_page) const {
  const bool count_down = (style & kProgressCountDown) != 0;
  if (style & kProgressPages) {
    std::vector<const CPlate*> pages;
    if (const CPlate* root = GetScopeRoot(GetTitle())) CollectPages(*root, pages);
    std::int32_t counted = 0;
    std::int32_t current = 0;
    for (const CPlate* page : pages) {
      if (!IsCounted(*page)) continue;
      ++counted;
      if (page == current_page) current = counted;
    }
    step_out = 1;
    maximum_out = counted > 0 ? counted : 1;
    if (!position) return;
    if (!current_page) {
      *position = *position == -1 ? (maximum_out < 3 ? 1 : TwoThirds(maximum_out)) : 0;
    } else if (current > 0) {
      // A page that does not count keeps the position it had, already turned for a
      // count-down bar, so only a counted page is turned.
      *position = count_down ? maximum_out - current + 1 : current;
    }
    return;
  }
  if (style & kProgressTimer) {
    step_out = timer_interval;
    maximum_out = timer_duration;
  } else {
    step_out = step;
    maximum_out = maximum;
  }
  if (position) {
    if (*position == -1) {
      *position = TwoThirds(maximum_out);
    } else if (count_down) {
      *position = std::int32_t(std::int64_t(maximum_out) - *position);
    }
  }
  if (maximum_out == 0) {
    maximum_out = 1;
    if (position) *position = 0;
  }
}
