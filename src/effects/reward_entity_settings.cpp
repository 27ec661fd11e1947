#include "effects/reward_entity_settings.h"

#include "host/reflect.h"

namespace duorun {

void RewardEntitySettings::Reflect(Fields& f) {
    f("BurstRadiusMultiplier", BurstRadiusMultiplier);
    f("TimeToScatterPoint", TimeToScatterPoint);
    f("TimeToFinalPoint", TimeToFinalPoint);
    f("DisableAfterSeconds", DisableAfterSeconds);
}

}  // namespace duorun
