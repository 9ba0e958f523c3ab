#pragma once
// The back history of a page window: most recent first, at most 20 pages.

#include <cstddef>
#include <deque>

class CPlate;

class CPageHistory {
 public:
  static constexpr std::size_t kMaxEntries = 20;

  // Inserts the page at the front, dropping the oldest entries beyond the limit.
  void Push(CPlate* page);
  // Removes and returns the front entry; null when empty.
  CPlate* Pop();
  std::size_t Size() const { return entries_.size(); }
  CPlate* At(std::size_t index) const { return entries_[index]; }

 private:
  std::deque<CPlate*> entries_;
};
