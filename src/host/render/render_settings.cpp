/*
 * Reaches the fog settings through the current world and exposes them as named fields. Callers of
 * Current() must allow for null, as there may be no current world.
 */
#include "host/render/render_settings.h"

#include "host/core/world.h"

namespace duorun {

RenderSettings* RenderSettings::Current() {
    World* world = World::Current();
    return world ? &world->Get<RenderSettings>() : nullptr;
}

void RenderSettings::Reflect(Fields& f) {
    f("fog", fog_);
    f("fogColor", fogColor_);
    f("fogMode", fogMode_);
    f("fogDensity", fogDensity_);
    f("fogStartDistance", fogStartDistance_);
    f("fogEndDistance", fogEndDistance_);
}

}  // namespace duorun
