/*
 * Finds a piece's attachment points by child name and measures between them. Vectors and lengths
 * are worked out from the current positions at each call, so they follow the piece when it moves;
 * a missing transform counts as the origin. The one-transform constructor sets both points when it
 * has a pivot, while the three-transform one keeps what it is given, nulls included.
 */
#include "level_content/double_point_interval.h"

#include <cctype>
#include <string>

#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace duorun {
namespace {

// The casts to unsigned char are needed because isspace and tolower are undefined for negative
// char values. " START " becomes "start", and a name of spaces alone becomes empty.
std::string TrimmedLower(const std::string& name) {
    std::size_t first = 0;
    std::size_t last = name.size();
    while (first < last && std::isspace(static_cast<unsigned char>(name[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(name[last - 1]))) --last;
    std::string out = name.substr(first, last - first);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Vector3 PositionOf(const Ref<Transform>& t) {
    const Transform* transform = t.Get();
    return transform ? transform->Position() : Vector3(0, 0, 0);
}

}  // namespace

DoublePointInterval::DoublePointInterval(Transform* pivot) : Pivot(pivot) {
    Initialize();
}

DoublePointInterval::DoublePointInterval(Transform* pivot, Transform* beginning, Transform* ending)
    : Pivot(pivot), Beginning(beginning), Ending(ending) {}

void DoublePointInterval::Initialize() {
    Transform* pivot = Pivot.Get();
    if (!pivot) return;
    if (Beginning && Ending) return;
    // When just one point is missing, a matching child can still replace the one already set.
    for (const auto& child : pivot->GetGameObject().Children()) {
        const std::string name = TrimmedLower(child->Name());
        if (name == DEFAULT_BEGINNING_POINT_NAME_LOWERCASE ||
            name == DEFAULT_BEGINNING_POINT_NAME_LOWERCASE_ALTERNATIVE) {
            Beginning = &child->GetTransform();
        } else if (name == DEFAULT_ENDING_POINT_NAME_LOWERCASE ||
                   name == DEFAULT_ENDING_POINT_NAME_LOWERCASE_ALTERNATIVE) {
            Ending = &child->GetTransform();
        }
    }
    if (!Beginning) Beginning = pivot;
    if (!Ending) Ending = pivot;
}

Vector3 DoublePointInterval::VectorFromBeginningToPivot() const {
    return PositionOf(Pivot) - PositionOf(Beginning);
}

Vector3 DoublePointInterval::VectorFromPivotToEnding() const {
    return PositionOf(Ending) - PositionOf(Pivot);
}

float DoublePointInterval::Distance() const {
    return glm::length(PositionOf(Ending) - PositionOf(Beginning));
}

void DoublePointInterval::Reflect(Fields& f) {
    f("Pivot", Pivot);
    f("Beginning", Beginning);
    f("Ending", Ending);
}

}  // namespace duorun
