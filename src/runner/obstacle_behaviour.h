// ObstacleBehaviour: a coloured barrier made of breakable pieces. A half of the runner's body
// that touches it makes it shatter; the finish stage's multiplier blocks use it too.
#pragma once

#include <string_view>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/render/fracture.h"
#include "runner/color_part_type.h"

namespace duorun {

class ObstacleBehaviour : public Behaviour {
public:
    ColorPartType Type() const { return _type; }
    void SetType(ColorPartType type) { _type = type; }
    // The breakable pieces, shattered in this order.
    const std::vector<Ref<MeshFracture>>& FractureGeometry() const { return _fractureGeometry; }
    void SetFractureGeometry(std::vector<Ref<MeshFracture>> pieces) {
        _fractureGeometry = std::move(pieces);
    }

    // Shatters the obstacle: every piece still there is asked to fracture.
    void Disable();

    void Reflect(Fields& fields) override;

private:
    ColorPartType _type = ColorPartType::Green;
    std::vector<Ref<MeshFracture>> _fractureGeometry;
};

}  // namespace duorun
