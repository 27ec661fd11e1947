/*
 * Gives each swipe direction a fixed name.
 */
#include "input/swipe_direction.h"

namespace duorun {

const char* ToString(SwipeDirection direction) {
    switch (direction) {
        case SwipeDirection::Undefined:
            return "Undefined";
        case SwipeDirection::Left:
            return "Left";
        case SwipeDirection::Right:
            return "Right";
        case SwipeDirection::Up:
            return "Up";
        case SwipeDirection::Down:
            return "Down";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Undefined";
}

}  // namespace duorun
