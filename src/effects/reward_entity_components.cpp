#include "effects/reward_entity_components.h"

#include "host/reflect.h"

namespace duorun {

void RewardEntityComponents::Reflect(Fields& f) {
    f("_rectTransform", _rectTransform);
    f("_settings", _settings);
}

}  // namespace duorun
