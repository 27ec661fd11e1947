/*
 * Takes its integer draws from the current world's generator, aborting without one.
 */
#include "assistance/range_int.h"

#include "assistance/shared_random.h"

namespace duorun {

int RangeInt::GetRandom() const {
    return SharedRandom().Range(Min, Max);
}

}  // namespace duorun
