// Recycled memory: the memory of world objects, components and their lists, kept for reuse.
// A block is taken from the free list of its size class (multiples of 16 bytes up to
// kLargestKept) and given back there when its owner goes, so that a level made after another
// was destroyed (or a copy of a template made after one was dropped) reuses the memory the last
// one left instead of asking the heap again: objects and components come and go as before,
// hooks and all, but only what no level before needed allocates. A class that runs dry carves
// new blocks out of a chunk taken at once. Larger blocks come from the heap. Under
// AddressSanitizer every block comes from the heap, so that memory used after its owner went is
// still caught.
#pragma once

#include <cstddef>

namespace duorun::recycled_memory {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kReused = false;
#else
inline constexpr bool kReused = true;
#endif

// Blocks up to this many bytes are kept; larger ones are allocated and freed each time.
inline constexpr std::size_t kLargestKept = 8192;
inline constexpr std::size_t kAlignment = 16;

// Memory for `size` bytes, aligned to kAlignment.
void* Take(std::size_t size);
// Gives back what Take(size) returned, with the same size.
void Give(void* block, std::size_t size) noexcept;
// Blocks of the class of `size` bytes ready to be taken on this thread without asking the heap
// (0 above kLargestKept, and always under AddressSanitizer).
std::size_t ReadyCount(std::size_t size);

// An allocator for the engine's lists of objects and components, over the same blocks.
template <class T>
struct Allocator {
    static_assert(alignof(T) <= kAlignment);
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Take(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Give(p, n * sizeof(T)); }
    template <class U>
    friend bool operator==(const Allocator&, const Allocator<U>&) noexcept {
        return true;
    }
};

}  // namespace duorun::recycled_memory
