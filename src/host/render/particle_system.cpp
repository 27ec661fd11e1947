/*
 * Names a particle effect's settings for reflection; no particle is simulated or drawn here. Each
 * colour part lists its own switch and gradient, and the component lists both parts as single
 * fields after its start values and emission rate.
 */
#include "host/render/particle_system.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(ParticleSystem)

void ParticleColorOverLifetime::Reflect(Fields& f) {
    f("enabled", enabled);
    f("color", color);
}

void ParticleColorBySpeed::Reflect(Fields& f) {
    f("enabled", enabled);
    f("color", color);
    f("range", range);
}

void ParticleSystem::Reflect(Fields& f) {
    Component::Reflect(f);
    f("startColor", startColor_);
    f("startLifetime", startLifetime_);
    f("startSpeed", startSpeed_);
    f("startSize", startSize_);
    f("emissionRate", emissionRate_);
    f("colorOverLifetime", colorOverLifetime_);
    f("colorBySpeed", colorBySpeed_);
}

}  // namespace duorun
