// CameraExtensions: skin tags attached to a camera in one call. Each operation finds the SkinSetter
// on the component's object or adds one (whose creation hook attaches its modules at once), takes
// the matching module with GetModuleSafe and writes the tag, which applies the active skin at
// once. A module attached this way after the setter started follows no announcements.
#pragma once

#include "skins/skin_tag.h"

namespace duorun {

class Camera;

class CameraExtensions {
public:
    static void SkinSetBackgroundColorType(Camera& camera, const SkinTag& skinTag);
};

}  // namespace duorun
