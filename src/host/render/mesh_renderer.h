// MeshRenderer: draws its object's own mesh. Whether it draws is the component's switch: the
// fracture component turns it off when the mesh breaks; content turns it on to reveal a mesh.
// A renderer reads `IsVisible()` (the enabled flag) as "visible".
#pragma once

#include "host/render/renderer.h"

namespace duorun {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() = default;

    // Fields: the Renderer's.
    void Reflect(Fields& fields) override;
};

}  // namespace duorun
