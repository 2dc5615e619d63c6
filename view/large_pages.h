// Storage for a picture's pixels and their notes. A picture at a large zoom is drawn a row at a
// time down its height, each row a page of memory apart from the next; kept in pages of 2 MB where
// the system offers them, a drawing down a ring misses the address cache once a few hundred rows,
// not at every row.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zunk {

template <class T>
struct LargePageAllocator {
  using value_type = T;
  static constexpr std::size_t kPage = std::size_t{1} << 21;

  LargePageAllocator() = default;
  template <class U>
  explicit LargePageAllocator(const LargePageAllocator<U>& /*other*/) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kPage) {
      return static_cast<T*>(::operator new(bytes));
    }
    // aligned_alloc wants a whole number of the alignment.
    const std::size_t pages = (bytes + kPage - 1) / kPage * kPage;
    void* block = std::aligned_alloc(kPage, pages);
    if (block == nullptr) {
      throw std::bad_alloc();
    }
#if defined(MADV_HUGEPAGE)
    // Only advice: where the system gives no such pages, the memory is ordinary memory.
    madvise(block, pages, MADV_HUGEPAGE);
#endif
    return static_cast<T*>(block);
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kPage) {
      ::operator delete(p);
    } else {
      std::free(p);
    }
  }
  friend bool operator==(const LargePageAllocator&, const LargePageAllocator&) {
    return true;
  }
};

template <class T>
using LargePageVector = std::vector<T, LargePageAllocator<T>>;

}  // namespace zunk
