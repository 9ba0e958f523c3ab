// Moveable memory handles. A handle is a record with its data, size and lock count; the set
// of live records makes every operation on a stale or foreign handle a harmless failure.
#include "GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <unordered_set>

struct ImageGlobalBlock_ {
  unsigned char* data;
  size_t size;
  uint32_t locks;
};

namespace imagelib {
namespace {

std::unordered_set<HGLOBAL>& LiveHandles() {
  // Never destroyed, so that images freed by other objects at exit still find it.
  static auto* handles = new std::unordered_set<HGLOBAL>;
  return *handles;
}

bool IsLive(HGLOBAL block) { return block && LiveHandles().count(block) != 0; }

}  // namespace

size_t GlobalBlockCount() { return LiveHandles().size(); }

HGLOBAL GlobalAllocZeroed(uint64_t bytes) { return GlobalAllocPartlyZeroed(bytes, bytes); }

HGLOBAL GlobalAllocPartlyZeroed(uint64_t bytes, uint64_t zeroed) {
  if (bytes > MaxImageBytes()) return nullptr;
  auto* block = new (std::nothrow) ImageGlobalBlock_{nullptr, static_cast<size_t>(bytes), 0};
  if (!block) return nullptr;
  // Even an empty block gets data, so that locking it answers an address.
  const size_t size = bytes ? static_cast<size_t>(bytes) : 1;
  if (zeroed >= bytes) {
    block->data = static_cast<unsigned char*>(std::calloc(1, size));
  } else {
    block->data = static_cast<unsigned char*>(std::malloc(size));
    if (block->data) std::memset(block->data, 0, static_cast<size_t>(zeroed));
  }
  if (!block->data) {
    delete block;
    return nullptr;
  }
  LiveHandles().insert(block);
  return block;
}

}  // namespace imagelib

using imagelib::IsLive;

extern "C" {

HGLOBAL ImageGlobalAlloc(uint32_t, size_t bytes) { return imagelib::GlobalAllocZeroed(bytes); }

void* ImageGlobalLock(HGLOBAL block) {
  if (!IsLive(block)) return nullptr;
  if (block->locks < 0xFF) ++block->locks;
  return block->data;
}

int32_t ImageGlobalUnlock(HGLOBAL block) {
  if (!IsLive(block) || block->locks == 0) return 0;
  --block->locks;
  return block->locks != 0;
}

HGLOBAL ImageGlobalFree(HGLOBAL block) {
  if (!IsLive(block)) return block;
  imagelib::LiveHandles().erase(block);
  std::free(block->data);
  delete block;
  return nullptr;
}

uint32_t ImageGlobalFlags(HGLOBAL block) {
  if (!IsLive(block)) return IMAGE_GMEM_INVALID_HANDLE;
  return block->locks & 0xFF;
}

size_t ImageGlobalSize(HGLOBAL block) { return IsLive(block) ? block->size : 0; }

}  // extern "C"
