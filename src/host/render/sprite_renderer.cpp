/*
 * Registers the sprite renderer and adds its sprite and tint after the base renderer's fields.
 */
#include "host/render/sprite_renderer.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("sprite", sprite_);
    f("color", color_);
}

}  // namespace duorun
