#include "host/core/recycled_memory.h"

#include <array>
#include <new>

namespace duorun::recycled_memory {

#if defined(__SANITIZE_ADDRESS__)

void* Take(std::size_t size) {
    return ::operator new(size);
}
void Give(void* block, std::size_t) noexcept {
    ::operator delete(block);
}
std::size_t ReadyCount(std::size_t) {
    return 0;
}

#else

namespace {

constexpr std::size_t kClasses = kLargestKept / kAlignment;
// A class that runs dry takes a chunk of at least this many bytes (and 4 blocks) at once, and
// as large as all it took before up to kLargestChunk: a class that keeps growing (levels that
// grow longer) asks the heap less and less often.
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kLargestChunk = 256 * 1024;

// A free block's first bytes link it to the next free one of its class.
struct FreeBlock {
    FreeBlock* next;
};

// Chunks stay allocated until the program ends: blocks outlive any one world, and a chunk
// cannot be freed while any of its blocks is in use. A chunk is carved as blocks are asked
// for, so that its pages are touched only when used.
struct Class {
    FreeBlock* free = nullptr;
    std::size_t freeCount = 0;
    unsigned char* carve = nullptr;
    std::size_t carveLeft = 0;
    // bytes of all the chunks taken
    std::size_t taken = 0;
};

// A list per thread keeps each thread's blocks apart; a block given back on another thread
// than it was taken on joins that thread's list, which is as good.
std::array<Class, kClasses>& Lists() {
    thread_local std::array<Class, kClasses> classes{};
    return classes;
}

std::size_t ClassOf(std::size_t size) {
    return size == 0 ? 0 : (size - 1) / kAlignment;
}

}  // namespace

void* Take(std::size_t size) {
    if (size > kLargestKept) return ::operator new(size);
    Class& c = Lists()[ClassOf(size)];
    if (FreeBlock* block = c.free) {
        c.free = block->next;
        --c.freeCount;
        return block;
    }
    const std::size_t bytes = (ClassOf(size) + 1) * kAlignment;
    if (c.carveLeft == 0) {
        const std::size_t chunk = c.taken < kChunkBytes
                                      ? kChunkBytes
                                      : (c.taken < kLargestChunk ? c.taken : kLargestChunk);
        const std::size_t blocks = chunk / bytes < 4 ? 4 : chunk / bytes;
        c.carve = static_cast<unsigned char*>(::operator new(blocks* bytes));
        c.carveLeft = blocks;
        c.taken += blocks * bytes;
    }
    void* block = c.carve;
    c.carve += bytes;
    --c.carveLeft;
    return block;
}

void Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size > kLargestKept) {
        ::operator delete(block);
        return;
    }
    Class& c = Lists()[ClassOf(size)];
    c.free = ::new (block) FreeBlock{c.free};
    ++c.freeCount;
}

std::size_t ReadyCount(std::size_t size) {
    if (size > kLargestKept) return 0;
    const Class& c = Lists()[ClassOf(size)];
    return c.freeCount + c.carveLeft;
}

#endif

}  // namespace duorun::recycled_memory
