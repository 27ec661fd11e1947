/*
 * Registers ParticleSystemRenderer as a component type; its material handling and fields come from
 * Renderer.
 */
#include "host/render/particle_system_renderer.h"

#include "host/content/type_registry.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(ParticleSystemRenderer)

}  // namespace duorun
