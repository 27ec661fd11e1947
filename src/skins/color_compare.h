// The equality and hash rules that ColorXYZ and ColorLAB share: tolerant == and != on three
// components, exact Equals on all four, and the four-vector hash.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace duorun::color_compare {

// Exactly equal as floats, where a NaN equals a NaN (and 0 equals -0).
inline bool SameFloat(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// 0 for 0 and -0, else the float's bits as a signed integer.
inline std::int32_t FloatHash(float f) {
    if (f == 0.0f) return 0;
    std::int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// h0 ^ (h1 << 2) ^ (h2 >> 2) ^ (h3 >> 1), with arithmetic right shifts.
inline std::int32_t VectorHash(float a, float b, float c, float d) {
    const auto shl = [](std::int32_t v, int n) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << n);
    };
    return FloatHash(a) ^ shl(FloatHash(b), 2) ^ (FloatHash(c) >> 2) ^ (FloatHash(d) >> 1);
}

// Every component within epsilon.
inline bool Near(float a, float b, float c, float a2, float b2, float c2, float epsilon) {
    return std::abs(a - a2) < epsilon && std::abs(b - b2) < epsilon && std::abs(c - c2) < epsilon;
}
// Some component beyond epsilon.
inline bool Far(float a, float b, float c, float a2, float b2, float c2, float epsilon) {
    return std::abs(a - a2) > epsilon || std::abs(b - b2) > epsilon || std::abs(c - c2) > epsilon;
}

}  // namespace duorun::color_compare
