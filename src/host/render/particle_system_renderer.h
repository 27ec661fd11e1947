// ParticleSystemRenderer: draws the particles of the ParticleSystem on its object, each as a
// camera-facing quad with the renderer's material.
#pragma once

#include "host/render/renderer.h"

namespace duorun {

class ParticleSystemRenderer final : public Renderer {
public:
    ParticleSystemRenderer() = default;
};

}  // namespace duorun
