#include "host/render/mesh_renderer.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(MeshRenderer)

void MeshRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
}

}  // namespace duorun
