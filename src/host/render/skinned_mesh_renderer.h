// SkinnedMeshRenderer: draws a mesh that bends with its object's bones (a character's body).
#pragma once

#include "host/render/renderer.h"

namespace duorun {

class SkinnedMeshRenderer final : public Renderer {
public:
    SkinnedMeshRenderer() = default;
};

}  // namespace duorun
