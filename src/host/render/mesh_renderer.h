// MeshRenderer: the switch that decides whether an object's own mesh is drawn. The fracture
// component turns it off when the mesh breaks; content turns it on to reveal a mesh. A
// renderer reads `Enabled()` as "visible".
#pragma once

#include <string_view>

#include "host/core/component.h"

namespace duorun {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;

    bool IsVisible() const { return Enabled(); }
};

}  // namespace duorun
