#include "HeapSettings.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::uintptr_t kHugePage = 2 * kMiB;
// Blocks up to this size come from the heap.
constexpr int kMapThreshold = 64 * kMiB;
// The heap range taken and marked for huge pages at the start: a large title and the pictures
// of a page fit in it. Untouched pages of it cost nothing.
constexpr int kReserved = 256 * kMiB;
// Freed memory at the top of the heap is handed back only past this: never the range taken.
constexpr int kKeep = kReserved + 64 * kMiB;
// The block that makes the heap grow at the start.
constexpr std::size_t kFirstBlock = 8 * kMiB;
// How much the heap grows at a time once the range is used up.
constexpr int kGrowth = 16 * kMiB;

}  // namespace

void TunePlayerHeap() {
  mallopt(M_MMAP_THRESHOLD, kMapThreshold);
  mallopt(M_TRIM_THRESHOLD, kKeep);
  // A first block past the heap's top (still small before main) grows it by the whole range.
  mallopt(M_TOP_PAD, kReserved);
  void* first = std::malloc(kFirstBlock);
  mallopt(M_TOP_PAD, kGrowth);
  if (!first) return;
  const auto start = reinterpret_cast<std::uintptr_t>(first);
  const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  // Only a block of the heap itself, below its top: never a mapping of its own.
  if (start < top && top - start <= std::uintptr_t{kReserved} + kFirstBlock + kHugePage) {
    const std::uintptr_t from = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t to = top & ~(kHugePage - 1);
    // Without huge pages (kernels that have none, or have them off) the heap keeps small ones.
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
  std::free(first);
}
