#pragma once
// The bytes of a whole movie held in memory (a movie rewritten to stop at its end, up to
// hundreds of megabytes), in pages mapped for them alone and given back to the system when they
// are freed. From the heap, memory of that size would stay with the allocator's arena of the
// thread that freed it (glibc raises its threshold for mapping a block to the largest block
// freed), and every worker thread that rewrites a movie may have an arena of its own.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace platform {

template <class T>
struct MappedAllocator {
  using value_type = T;
  MappedAllocator() = default;
  template <class U>
  MappedAllocator(const MappedAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    if (n == 0) return nullptr;
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (p) ::munmap(p, n * sizeof(T));
  }
  template <class U>
  bool operator==(const MappedAllocator<U>&) const noexcept {
    return true;
  }
};

using MovieBytes = std::vector<std::uint8_t, MappedAllocator<std::uint8_t>>;

}  // namespace platform
