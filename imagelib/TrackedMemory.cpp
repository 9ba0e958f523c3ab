// Tracked memory. The live set is kept in a hash map rather than a list threaded through
// block headers, so that freeing a stray address is always harmless and the live test is
// cheap however many blocks exist.
#include "TrackedMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace imagelib {
namespace {

uint64_t g_max_image_bytes = uint64_t{256} << 20;

std::unordered_map<const void*, size_t>& LiveBlocks() {
  // Never destroyed, so that images freed by other objects at exit still find it.
  static auto* blocks = new std::unordered_map<const void*, size_t>;
  return *blocks;
}

}  // namespace

uint64_t MaxImageBytes() { return g_max_image_bytes; }
void SetMaxImageBytes(uint64_t bytes) { g_max_image_bytes = bytes < (uint64_t{1} << 16) ? uint64_t{1} << 16 : bytes; }

namespace {

void* Track(void* block, uint64_t bytes) {
  if (!block) return nullptr;
  LiveBlocks().emplace(block, static_cast<size_t>(bytes));
  return block;
}

}  // namespace

void* ImageAlloc(uint64_t bytes) {
  if (bytes == 0 || bytes > MaxImageBytes()) return nullptr;
  return Track(std::calloc(1, static_cast<size_t>(bytes)), bytes);
}

void* ImageAllocUnzeroed(uint64_t bytes) {
  if (bytes == 0 || bytes > MaxImageBytes()) return nullptr;
  return Track(std::malloc(static_cast<size_t>(bytes)), bytes);
}

void ImageFree(void* block) {
  if (!block) return;
  auto& blocks = LiveBlocks();
  auto it = blocks.find(block);
  if (it == blocks.end()) return;
  blocks.erase(it);
  std::free(block);
}

bool IsImageBlock(const void* block) { return block && LiveBlocks().count(block) != 0; }

size_t ImageBlockCount() { return LiveBlocks().size(); }

size_t ImageBlockSize(const void* block) {
  auto& blocks = LiveBlocks();
  auto it = blocks.find(block);
  return it == blocks.end() ? 0 : it->second;
}

void ImageFill(void* destination, uint8_t value, size_t count) {
  if (destination && count) std::memset(destination, value, count);
}

size_t ImageCopy(void* destination, size_t destination_size, const void* source, size_t source_size, size_t count) {
  if (!destination || !source) return 0;
  count = std::min({count, destination_size, source_size});
  if (count) std::memmove(destination, source, count);
  return count;
}

}  // namespace imagelib
