// Counts every allocation made through the global operator new, so that a test or benchmark
// can show that a path allocates nothing. Compiled only into the binaries that use it: it
// replaces the allocation functions of the whole binary. Not under AddressSanitizer, whose
// own allocator must see every allocation; there the count stays 0.
#pragma once

namespace duorun::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kCountsAllocations = false;
#else
inline constexpr bool kCountsAllocations = true;
#endif

// Allocations so far in this process; 0 when kCountsAllocations is false.
long AllocationCount();

}  // namespace duorun::testing
