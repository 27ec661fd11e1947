/*
 * Registers the sprite asset type and exposes its image settings as named fields, without range
 * checks.
 */
#include "host/render/sprite.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

DUORUN_REGISTER_ASSET(Sprite)

void Sprite::Reflect(Fields& f) {
    f("image", image_);
    f("rect", rect_);
    f("pivot", pivot_);
    f("pixelsPerUnit", pixelsPerUnit_);
}

}  // namespace duorun
