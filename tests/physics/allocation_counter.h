// Counts every allocation made through operator new in the physics test binary.
#pragma once

namespace duorun::testing {

long AllocationCount();

}  // namespace duorun::testing
