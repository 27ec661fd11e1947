/*
 * Settles which interval a piece is placed by: the authored one when its component has it,
 * otherwise one searched from the piece's children, so a piece needs no component.
 */
#include "level_content/double_point_interval_component.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace duorun {

void DoublePointIntervalComponent::Reflect(Fields& f) {
    f("interval", interval);
}

DoublePointInterval IntervalOf(GameObject& instance) {
    if (auto* authored = instance.GetComponent<DoublePointIntervalComponent>())
        if (authored->HasInterval()) return authored->Interval();
    return DoublePointInterval(&instance.GetTransform());
}

DUORUN_REGISTER_COMPONENT(DoublePointIntervalComponent)

}  // namespace duorun
