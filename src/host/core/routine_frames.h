// Routine frames: the memory of coroutine frames, kept for reuse. A routine's frame is taken
// from a free list of its size class and given back there when the routine ends, so that
// starting routines in steady play allocates nothing once a frame of that class has been used
// (the first use fills a class with a few frames at once). Frames above the largest class come
// from the heap. Under AddressSanitizer every frame comes from the heap, so that a frame used
// after its routine ended is still caught.
#pragma once

#include <cstddef>

namespace duorun::routine_frames {

// Whether ended routines' frames are kept for reuse (not under AddressSanitizer).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kReused = false;
#else
inline constexpr bool kReused = true;
#endif

// Frames up to this many bytes are kept; larger ones are allocated and freed each time.
inline constexpr std::size_t kLargestKept = 4096;

// Memory for a frame of `size` bytes.
void* Take(std::size_t size);
// Gives back what Take(size) returned, with the same size.
void Give(void* frame, std::size_t size) noexcept;
// Frames of the class of `size` bytes kept free right now (0 for sizes above kLargestKept, and
// always under AddressSanitizer).
std::size_t FreeCount(std::size_t size);

}  // namespace duorun::routine_frames
