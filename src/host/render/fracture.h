// MeshFracture: breaks its object's mesh into pieces. Breaking hides the object's own mesh
// (its MeshRenderer), switches the object's own colliders off, and leaves a record of the
// debris for a renderer to draw: how many pieces, the seed of their layout, the point they
// fly away from and where the object stood. It breaks once; later requests change nothing.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/core/component.h"
#include "host/core/math.h"

namespace duorun {

struct FractureDebris {
    // pieces the mesh broke into / 0 while whole
    int pieces = 0;
    // seed of the piece layout, so that the same break looks the same on every run
    std::uint32_t seed = 0;
    // world point the pieces are thrown away from
    Vector3 impulseOrigin{0, 0, 0};
    // the object's world placement at the moment it broke
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    // scaled seconds since the world started, at the break / 0 while whole
    double brokenAt = 0.0;
};

class MeshFracture final : public Component {
public:
    MeshFracture() = default;

    // Pieces a break makes (8 by default, at least 1).
    int PiecesCount() const { return piecesCount_ < 1 ? 1 : piecesCount_; }
    void SetPiecesCount(int pieces) { piecesCount_ = pieces < 1 ? 1 : pieces; }
    std::uint32_t Seed() const { return seed_; }
    void SetSeed(std::uint32_t seed) { seed_ = seed; }

    // Breaks the mesh, throwing the pieces away from the object's own position.
    void Fracture();
    // Breaks the mesh, throwing the pieces away from `impulseOrigin` (world space).
    void Fracture(const Vector3& impulseOrigin);
    bool IsBroken() const { return broken_; }
    // Whole again, with no debris: for a copy that a pool takes back, whose renderer and
    // colliders the pool switches on again as its template has them.
    void Mend() {
        broken_ = false;
        debris_ = {};
    }
    const FractureDebris& Debris() const { return debris_; }

    void Reflect(Fields& fields) override;

private:
    // as set; content may write a count below 1, which PiecesCount() reads as 1
    int piecesCount_ = 8;
    std::uint32_t seed_ = 0;
    bool broken_ = false;
    FractureDebris debris_;
};

}  // namespace duorun
