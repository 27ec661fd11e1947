// ObstacleBehaviour: a coloured barrier made of breakable pieces. A half of the runner's body
// that touches it makes it shatter; the finish stage's multiplier blocks use it too.
#pragma once

#include <string_view>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/recycled_memory.h"
#include "host/core/ref.h"
#include "host/render/fracture.h"
#include "runner/color_part_type.h"

namespace duorun {

class ObstacleBehaviour : public Behaviour {
public:
    ColorPartType Type() const { return _type; }
    void SetType(ColorPartType type) { _type = type; }
    // The breakable pieces, shattered in this order.
    using Pieces = std::vector<Ref<MeshFracture>, recycled_memory::Allocator<Ref<MeshFracture>>>;
    const Pieces& FractureGeometry() const { return _fractureGeometry; }
    void SetFractureGeometry(const std::vector<Ref<MeshFracture>>& pieces) {
        _fractureGeometry.assign(pieces.begin(), pieces.end());
    }

    // Shatters the obstacle: every piece still there is asked to fracture.
    void Disable();

    void Reflect(Fields& fields) override;

private:
    ColorPartType _type = ColorPartType::Green;
    // in recycled memory, as the obstacle is: a level's obstacles made after the last
    // level's went take the room those gave back (host/core/recycled_memory.h)
    Pieces _fractureGeometry;
};

}  // namespace duorun
