/*
 * Registers SkinnedMeshRenderer as a component type; its material handling and fields come from
 * Renderer.
 */
#include "host/render/skinned_mesh_renderer.h"

#include "host/content/type_registry.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(SkinnedMeshRenderer)

}  // namespace duorun
