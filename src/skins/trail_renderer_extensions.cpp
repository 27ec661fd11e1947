/*
 * Passes a gradient tag for a trail renderer through its skin setter to the trail renderer module,
 * which holds the tag.
 */
#include "skins/trail_renderer_extensions.h"

#include "host/render/trail_renderer.h"
#include "skins/skin_setter_of.h"

namespace duorun {

void TrailRendererExtensions::SkinSetGradientType(TrailRenderer& trailRenderer,
                                                  const SkinTag& skinTag) {
    SkinSetterOf(trailRenderer)
        .GetModuleSafe<SkinSetterModuleTrailRenderer>()
        .SetGradientType(skinTag);
}

}  // namespace duorun
