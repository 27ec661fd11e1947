/*
 * Turns a four-word state into raw 32-bit draws and shapes these into floats, integers and points.
 * Every result comes from NextUInt, so the order and number of calls decide the sequence, and
 * restoring a saved state replays it.
 */
#include "host/core/random.h"

#include <algorithm>

namespace duorun {
namespace {

// Advances x in place, so repeated calls on one variable give successive words.
std::uint32_t SplitMix32(std::uint32_t& x) {
    std::uint32_t z = (x += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

}  // namespace

void Random::InitState(std::int32_t seed) {
    std::uint32_t x = static_cast<std::uint32_t>(seed);
    for (auto& word : state_.s) word = SplitMix32(x);
    if ((state_.s[0] | state_.s[1] | state_.s[2] | state_.s[3]) == 0) state_.s[0] = 1;
}

void Random::SetState(const State& state) {
    state_ = state;
    // An all-zero state would draw zeros forever.
    if ((state_.s[0] | state_.s[1] | state_.s[2] | state_.s[3]) == 0) state_.s[0] = 1;
}

std::uint32_t Random::NextUInt() {
    // Mixes the oldest word before the shift below overwrites it.
    std::uint32_t t = state_.s[0] ^ (state_.s[0] << 11);
    state_.s[0] = state_.s[1];
    state_.s[1] = state_.s[2];
    state_.s[2] = state_.s[3];
    state_.s[3] = state_.s[3] ^ (state_.s[3] >> 19) ^ t ^ (t >> 8);
    return state_.s[3];
}

float Random::Value() {
    // 23 random bits over 2^23 - 1 steps reach 1 exactly.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

float Random::Range(float min, float max) {
    // At a draw of 1 the sum can round one step past `max`; the bounds are kept exactly.
    const float drawn = min + (max - min) * Value();
    return min <= max ? std::clamp(drawn, min, max) : std::clamp(drawn, max, min);
}

int Random::Range(int min, int max) {
    // Equal bounds return without a draw, leaving the state untouched.
    if (min == max) return min;
    const std::int64_t lo = min < max ? min : static_cast<std::int64_t>(max) + 1;
    const std::int64_t span =
        min < max ? static_cast<std::int64_t>(max) - min : static_cast<std::int64_t>(min) - max;
    // Scales the draw to 0..span-1 without a modulo: for min 5 and max 2, lo and span are both 3,
    // so a draw of 0x80000000 gives 1 and the result is 4.
    const std::uint64_t scaled = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
    return static_cast<int>(lo + static_cast<std::int64_t>(scaled));
}

Vector2 Random::InsideUnitCircle() {
    // Draws again when a point falls in the square's corners, so the number of draws varies
    // between calls.
    for (;;) {
        const Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace duorun
