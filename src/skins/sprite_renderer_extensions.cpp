/*
 * Gives a sprite renderer a skin tag for its colour or its sprite in one call. Both functions
 * reach the same module type through the renderer's skin setter, so one renderer can carry both
 * tags.
 */
#include "skins/sprite_renderer_extensions.h"

#include "host/render/sprite_renderer.h"
#include "skins/skin_setter_of.h"

namespace duorun {

void SpriteRendererExtensions::SkinSetColorType(SpriteRenderer& spriteRenderer,
                                                const SkinTag& skinTag) {
    SkinSetterOf(spriteRenderer)
        .GetModuleSafe<SkinSetterModuleSpriteRenderer>()
        .SetColorType(skinTag);
}

void SpriteRendererExtensions::SkinSetSpriteType(SpriteRenderer& spriteRenderer,
                                                 const SkinTag& skinTag) {
    SkinSetterOf(spriteRenderer)
        .GetModuleSafe<SkinSetterModuleSpriteRenderer>()
        .SetSpriteType(skinTag);
}

}  // namespace duorun
