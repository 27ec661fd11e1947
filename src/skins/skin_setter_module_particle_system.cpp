/*
 * Reflects three colour tags and applies them to one particle system. The target is resolved once,
 * and a null one ends the application before any tag is checked.
 */
#include "skins/skin_setter_module_particle_system.h"

namespace duorun {

void SkinSetterModuleParticleSystem::Reflect(Fields& f) {
    SkinSetterModule::Reflect(f);
    f("startColorType", startColorType);
    f("gradientColorOverLifetimeType", gradientColorOverLifetimeType);
    f("gradientColorBySpeedType", gradientColorBySpeedType);
}

void SkinSetterModuleParticleSystem::SetSkinInternal(const Skin& skin) {
    ParticleSystem* particles = Target();
    if (!particles) return;
    // Each tag is checked separately, so one left not set keeps that part of the system unchanged.
    if (ValidateSet(startColorType)) particles->SetStartColor(skin.GetColor(startColorType));
    if (ValidateSet(gradientColorOverLifetimeType))
        particles->SetColorOverLifetimeGradient(*skin.GetGradient(gradientColorOverLifetimeType));
    if (ValidateSet(gradientColorBySpeedType))
        particles->SetColorBySpeedGradient(*skin.GetGradient(gradientColorBySpeedType));
}

}  // namespace duorun
