/*
 * Exposes the three random ranges and the fixed delay of an icon's flight to reflection, and
 * registers the asset type by which icons refer to them.
 */
#include "effects/reward_entity_settings.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void RewardEntitySettings::Reflect(Fields& f) {
    f("BurstRadiusMultiplier", BurstRadiusMultiplier);
    f("TimeToScatterPoint", TimeToScatterPoint);
    f("TimeToFinalPoint", TimeToFinalPoint);
    f("DisableAfterSeconds", DisableAfterSeconds);
}

DUORUN_REGISTER_ASSET(RewardEntitySettings)

}  // namespace duorun
