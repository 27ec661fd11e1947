// TrailRendererExtensions: skin tags attached to a trail renderer in one call. Each operation finds
// the SkinSetter on the component's object or adds one (whose creation hook attaches its modules at
// once), takes the matching module with GetModuleSafe and writes the tag, which applies the active
// skin at once. A module attached this way after the setter started follows no announcements.
#pragma once

#include "skins/skin_tag.h"

namespace duorun {

class TrailRenderer;

class TrailRendererExtensions {
public:
    static void SkinSetGradientType(TrailRenderer& trailRenderer, const SkinTag& skinTag);
};

}  // namespace duorun
