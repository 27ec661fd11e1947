#include "host/render/mesh_renderer.h"

#include "host/content/type_registry.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(MeshRenderer)

}  // namespace duorun
