#include "player/PageHistory.h"

void CPageHistory::Push(CPlate* page) {
  // Nothing shown yet: there is nowhere to come back to.
  if (!page) return;
  entries_.push_front(page);
  while (entries_.size() > kMaxEntries) entries_.pop_back();
}

CPlate* CPageHistory::Pop() {
  if (entries_.empty()) return nullptr;
  CPlate* page = entries_.front();
  entries_.pop_front();
  return page;
}
