/*
 * Binds the four tag containers to their field names through Reflect and registers the type as an
 * asset, so content can supply them.
 */
#include "skins/skins_tag_manager.h"

#include "host/content/type_registry.h"

namespace duorun {

DUORUN_REGISTER_ASSET(SkinsTagManager)

void SkinsTagManager::Reflect(Fields& f) {
    f("allSkinTagsContainer", allSkinTagsContainer);
    f("colorSkinTagsContainer", colorSkinTagsContainer);
    f("gradientSkinTagsContainer", gradientSkinTagsContainer);
    f("spriteSkinTagsContainer", spriteSkinTagsContainer);
}

}  // namespace duorun
