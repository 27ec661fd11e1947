#include "host/core/routine_frames.h"

#include <array>
#include <new>

namespace duorun::routine_frames {

#if defined(__SANITIZE_ADDRESS__)

void* Take(std::size_t size) {
    return ::operator new(size);
}
void Give(void* frame, std::size_t) noexcept {
    ::operator delete(frame);
}
std::size_t FreeCount(std::size_t) {
    return 0;
}

#else

namespace {

// Classes of 64, 128, 256, ... kLargestKept bytes.
constexpr std::size_t kSmallest = 64;
constexpr std::size_t kClasses = 7;
static_assert(kSmallest << (kClasses - 1) == kLargestKept);
// Frames made at once when a class runs dry. The first frame asked for fills every class, so
// that the first routine of a kind to start in play (a level's first finish, its first win)
// finds a frame waiting: some 25 KiB for the program's life.
constexpr std::size_t kRefill[kClasses] = {16, 16, 8, 8, 4, 2, 2};

// A free frame's first bytes link it to the next free one of its class.
struct FreeFrame {
    FreeFrame* next;
};

// Blocks stay allocated until the program ends: frames outlive any one world, and a block
// cannot be freed while any of its frames is in use.
struct Classes {
    std::array<FreeFrame*, kClasses> free{};
    std::array<std::size_t, kClasses> count{};
    // whether every class has been filled once
    bool filled = false;
};

// Routines run on one thread per world; a list per thread keeps that thread's frames apart.
Classes& Lists() {
    thread_local Classes classes;
    return classes;
}

std::size_t ClassOf(std::size_t size) {
    std::size_t c = 0;
    while ((kSmallest << c) < size) ++c;
    return c;
}

void Refill(Classes& lists, std::size_t c) {
    const std::size_t bytes = kSmallest << c;
    auto* block = static_cast<unsigned char*>(::operator new(kRefill[c] * bytes));
    for (std::size_t i = 0; i < kRefill[c]; ++i)
        lists.free[c] = ::new (static_cast<void*>(block + i * bytes)) FreeFrame{lists.free[c]};
    lists.count[c] += kRefill[c];
}

}  // namespace

void* Take(std::size_t size) {
    if (size > kLargestKept) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    Classes& lists = Lists();
    if (!lists.filled) {
        lists.filled = true;
        for (std::size_t k = 0; k < kClasses; ++k) Refill(lists, k);
    }
    if (!lists.free[c]) Refill(lists, c);
    FreeFrame* frame = lists.free[c];
    lists.free[c] = frame->next;
    --lists.count[c];
    return frame;
}

void Give(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (size > kLargestKept) {
        ::operator delete(frame);
        return;
    }
    const std::size_t c = ClassOf(size);
    Classes& lists = Lists();
    lists.free[c] = ::new (frame) FreeFrame{lists.free[c]};
    ++lists.count[c];
}

std::size_t FreeCount(std::size_t size) {
    return size > kLargestKept ? 0 : Lists().count[ClassOf(size)];
}

#endif

}  // namespace duorun::routine_frames
