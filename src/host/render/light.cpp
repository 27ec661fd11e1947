/*
 * Exposes the light's settings as named fields after the base component's own; no lighting is
 * computed here.
 */
#include "host/render/light.h"

#include "host/content/type_registry.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(Light)

void Light::Reflect(Fields& f) {
    Component::Reflect(f);
    f("type", type_);
    f("color", color_);
    f("intensity", intensity_);
    f("range", range_);
    f("spotAngle", spotAngle_);
}

}  // namespace duorun
