/*
 * Trims the collector on its own object to `_maxCount` entries each frame; with no collector
 * there, creation logs an error and the updates do nothing.
 */
#include "level_content/count_based_collector_modifier.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "level_content/collector.h"

namespace duorun {

void CountBasedCollectorModifier::OnCreate() {
    _collector = GetGameObject().GetComponent<Collector>();
    if (!_collector)
        GetWorld().GetLog().Error("count collector modifier on " + GetGameObject().Name() +
                                  ": no collector on its object");
}

void CountBasedCollectorModifier::OnUpdate() {
    Collector* collector = _collector.Get();
    if (!collector) return;
    // A negative maximum counts as 0, since cast to size_t it would be huge. ClearFirst must
    // shrink the collection each time, or this loop would not end.
    while (collector->Collection().size() > static_cast<std::size_t>(_maxCount < 0 ? 0 : _maxCount))
        collector->ClearFirst();
}

void CountBasedCollectorModifier::Reflect(Fields& f) {
    f("_maxCount", _maxCount);
}

DUORUN_REGISTER_COMPONENT(CountBasedCollectorModifier)

}  // namespace duorun
