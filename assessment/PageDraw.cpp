/*
 * Draws distinct pages in random order for tests and test sections, and supplies the seed of a
 * draw and the check that an object is a tree node or an old-style question.
 */
#include "assessment/PageDraw.h"

#include <algorithm>

#include "model/Plate.h"
#include "model/TitleRandom.h"
#include "platform/win/Clock.h"

std::vector<CPlate*> DrawPagesAtRandom(const std::vector<CPlate*>& candidates, std::int32_t count, std::uint32_t seed) {
  std::vector<CPlate*> drawn;
  const std::size_t size = candidates.size();
  if (count <= 0 || size == 0) return drawn;
  std::vector<bool> taken(size, false);
  SeedTitleRandom(seed);
  const std::size_t draws = std::min(std::size_t(count), size);
  for (std::size_t n = 0; n < draws; ++n) {
    // Example: with size 4, indices 1 and 2 taken and a draw of 2, j moves down to the free index
    // 0. Had 0 been taken too, j would reach 0 and then climb to 3.
    std::size_t j = std::size_t(NextTitleRandom()) % size;
    while (j > 0 && taken[j]) --j;
    if (j == 0 && taken[0]) {
      while (taken[j] && j < size - 1) ++j;
    }
    taken[j] = true;
    drawn.push_back(candidates[j]);
  }
  return drawn;
}

std::uint32_t DrawSeed(const CBaseObject& node) {
  return std::uint32_t(std::uint64_t(platform::GetClock().NowMs()) + std::uint64_t(std::int64_t(node.GetId())));
}

CPlate* AsNode(CBaseObject* object) {
  if (!object || !(IsNodeTag(object->GetTag()) || object->GetTag() == tags::QUST)) return nullptr;
  return static_cast<CPlate*>(object);
}
