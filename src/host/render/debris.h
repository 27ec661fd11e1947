// Debris: where the pieces of a broken mesh are at a moment after the break, for a renderer to
// draw. The pieces start inside the object's mesh box, fly away from the break's impulse
// origin and upwards, fall, come to rest on the level the object stood on, and shrink away;
// after kDebrisLifetime seconds nothing is left. The same break (seed, placement, time) always
// gives the same pieces.
#pragma once

#include <span>

#include "host/core/math.h"
#include "host/render/fracture.h"

namespace duorun {

struct DebrisPiece {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    // the piece's box size in world units
    Vector3 size{0, 0, 0};
};

// Scaled seconds from the break until the last piece has gone.
inline constexpr float kDebrisLifetime = 2.0f;

// Writes the pieces of `debris`, `elapsed` scaled seconds after the break, into `out` (at most
// out.size() of them) and returns how many it wrote: 0 before the break, once the debris has
// gone, or for an object that never broke. `meshCenter` and `meshSize` give the broken mesh's
// box in the object's own space.
int PlaceDebris(const FractureDebris& debris, const Vector3& meshCenter, const Vector3& meshSize,
                float elapsed, std::span<DebrisPiece> out);

}  // namespace duorun
