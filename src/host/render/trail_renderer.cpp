/*
 * Registers the trail renderer and adds its gradient, lifetime and widths after the base
 * renderer's fields, without range checks.
 */
#include "host/render/trail_renderer.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(TrailRenderer)

void TrailRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("colorGradient", colorGradient_);
    f("time", time_);
    f("startWidth", startWidth_);
    f("endWidth", endWidth_);
}

}  // namespace duorun
