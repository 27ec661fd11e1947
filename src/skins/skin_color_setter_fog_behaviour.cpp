/*
 * Turns skins into fog colours: creation switches the fog on in the world's RenderSettings, and
 * each ChangeSkin writes a sampled colour to those same settings.
 */
#include "skins/skin_color_setter_fog_behaviour.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/render/render_settings.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(SkinColorSetterFogBehaviour,
                          .Method<&SkinColorSetterFogBehaviour::ChangeSkin>("ChangeSkin"))

void SkinColorSetterFogBehaviour::OnCreate() {
    GetWorld().Get<RenderSettings>().SetFog(true);
}

void SkinColorSetterFogBehaviour::ChangeSkin(const SkinRef& skin) {
    if (!skin) return;
    // GetGradient falls back to the default gradient instead of null, so its result is
    // dereferenced directly. A relative height of 0.25 samples the gradient at 0.75.
    GetWorld().Get<RenderSettings>().SetFogColor(
        skin->GetGradient(FogCT)->Evaluate(1.0f - fogColorGradientRelativeHeight));
}

void SkinColorSetterFogBehaviour::Reflect(Fields& f) {
    Behaviour::Reflect(f);
    f("FogCT", FogCT);
    f("fogColorGradientRelativeHeight", fogColorGradientRelativeHeight);
}

}  // namespace duorun
