/*
 * Works out each piece afresh from the break's record and the elapsed time, storing nothing
 * between calls, so frames may be skipped or repeated. A generator seeded per piece supplies its
 * start point, throw, spin and size. The flight is then solved in closed form up to the landing,
 * and a shared shrink factor scales the result.
 */
#include "host/render/debris.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace duorun {
namespace {

constexpr float kGravity = 9.81f;
// Pieces shrink away over the last part of their life.
constexpr float kShrinkTime = 0.6f;

// A small hash of the seed and piece index into [0, 1): each piece's draws are fixed by them.
struct PieceRandom {
    std::uint32_t state;
    float Next() {
        // splitmix32
        std::uint32_t z = (state += 0x9E3779B9u);
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        z ^= z >> 16;
        // Keeps the top 24 bits, which a float holds exactly, so the result cannot round up to 1.
        return static_cast<float>(z >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

}  // namespace

int PlaceDebris(const FractureDebris& debris, const Vector3& meshCenter, const Vector3& meshSize,
                float elapsed, std::span<DebrisPiece> out) {
    if (debris.pieces <= 0 || elapsed < 0.0f || elapsed >= kDebrisLifetime) return 0;
    const int count = std::min(debris.pieces, static_cast<int>(out.size()));
    const Vector3 worldSize = glm::abs(meshSize * debris.scale);
    // Pieces share the volume of the mesh box.
    const float share = 1.0f / std::cbrt(static_cast<float>(debris.pieces));
    // Stays 1 until 1.4 s, then falls: at 1.7 s it is 0.3 / 0.6 = 0.5.
    const float shrink = math::Clamp01((kDebrisLifetime - elapsed) / kShrinkTime);
    const float floor =
        debris.position.y + (debris.rotation * (meshCenter * debris.scale)).y - worldSize.y * 0.5f;
    for (int i = 0; i < count; ++i) {
        PieceRandom r{debris.seed * 2654435761u + static_cast<std::uint32_t>(i) * 40503u};
        const Vector3 local(r.Range(-0.5f, 0.5f), r.Range(-0.5f, 0.5f), r.Range(-0.5f, 0.5f));
        const Vector3 start =
            debris.position + debris.rotation * ((meshCenter + local * meshSize) * debris.scale);
        Vector3 away = start - debris.impulseOrigin;
        away.y = 0.0f;
        const float len = glm::length(away);
        // A piece straight above or below the origin has no horizontal direction to normalise, so
        // it draws one.
        away = len > 1e-4f ? away / len : Vector3(r.Range(-1, 1), 0, r.Range(-1, 1));
        const Vector3 velocity = away * r.Range(2.0f, 5.0f) + Vector3(0, r.Range(2.0f, 5.0f), 0);
        const Vector3 axis =
            glm::normalize(Vector3(r.Range(-1, 1), r.Range(0.2f, 1), r.Range(-1, 1)));
        const float spin = r.Range(180.0f, 720.0f);
        // Eight pieces give a share of 0.5, so each side is 0.3 to 0.5 of the box's.
        const Vector3 pieceSize = worldSize * share * r.Range(0.6f, 1.0f);

        // Ballistic flight until the piece meets the floor, then it rests there.
        const float riseTime = velocity.y / kGravity;
        // Height of the arc's top above the floor. Starting 1 unit up at 4.905 units/s, a piece
        // rises 0.5 s to 2.23 units and lands after about 1.17 s.
        const float fallHeight = start.y - floor + velocity.y * velocity.y / (2.0f * kGravity);
        const float landTime = riseTime + std::sqrt(std::max(0.0f, 2.0f * fallHeight / kGravity));
        // Holding the time at landing stops both travel and spin.
        const float t = std::min(elapsed, landTime);
        DebrisPiece& p = out[static_cast<std::size_t>(i)];
        p.position = start + velocity * t + Vector3(0, -0.5f * kGravity * t * t, 0);
        // Uses the shrunken half height, so a resting piece sinks with its size instead of
        // hovering.
        p.position.y = std::max(p.position.y, floor + pieceSize.y * 0.5f * shrink);
        p.rotation = debris.rotation * math::AngleAxis(spin * t, axis);
        p.size = pieceSize * shrink;
    }
    return count;
}

}  // namespace duorun
