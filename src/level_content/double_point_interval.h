// DoublePointInterval: a piece's pivot with a Beginning and an Ending point. Pieces and levels
// are laid end to end: each new Beginning is put on the previous Ending.
#pragma once

#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/transform.h"

namespace duorun {

class Fields;

struct DoublePointInterval {
    static constexpr const char* DEFAULT_BEGINNING_POINT_NAME = "Beginning";
    static constexpr const char* DEFAULT_BEGINNING_POINT_NAME_LOWERCASE = "beginning";
    static constexpr const char* DEFAULT_BEGINNING_POINT_NAME_LOWERCASE_ALTERNATIVE = "start";
    static constexpr const char* DEFAULT_ENDING_POINT_NAME = "Ending";
    static constexpr const char* DEFAULT_ENDING_POINT_NAME_LOWERCASE = "ending";
    static constexpr const char* DEFAULT_ENDING_POINT_NAME_LOWERCASE_ALTERNATIVE = "end";

    // the piece's reference transform / absent for an interval not built on anything
    Ref<Transform> Pivot;
    // where the piece attaches to the one before it / absent until searched or authored
    Ref<Transform> Beginning;
    // where the next piece attaches / absent until searched or authored
    Ref<Transform> Ending;

    DoublePointInterval() = default;
    // Stores the pivot and searches its children for the points.
    explicit DoublePointInterval(Transform* pivot);
    // Takes all three as given; no search.
    DoublePointInterval(Transform* pivot, Transform* beginning, Transform* ending);

    // The point search: among the pivot's direct children, a name that trimmed and in lower
    // case reads "beginning" or "start" is the Beginning, "ending" or "end" the Ending (a
    // later match wins); a point still missing is the pivot itself. Nothing happens without
    // a pivot or when both points are set.
    void Initialize();

    Vector3 VectorFromBeginningToPivot() const;
    Vector3 VectorFromPivotToEnding() const;
    float Distance() const;

    void Reflect(Fields& fields);
};

}  // namespace duorun
