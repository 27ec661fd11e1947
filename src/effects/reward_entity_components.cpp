/*
 * Exposes an icon's rectangle and flight settings to reflection by name and registers the
 * component type.
 */
#include "effects/reward_entity_components.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void RewardEntityComponents::Reflect(Fields& f) {
    f("_rectTransform", _rectTransform);
    f("_settings", _settings);
}

DUORUN_REGISTER_COMPONENT(RewardEntityComponents)

}  // namespace duorun
