// ColorExtensions: small colour operations of the framework.
#pragma once

#include <vector>

#include "host/core/math.h"

namespace duorun {

class ColorExtensions {
public:
    // `overlayColor` laid over `color` by the overlay's alpha: every channel, alpha too, is
    // color * (1 - overlay.a) * color.a + overlayColor * overlay.a.
    static Color NormalBlend(const Color& color, const Color& overlayColor) {
        const float ca = color.a;
        const float oa = overlayColor.a;
        const auto mix = [&](float c, float o) { return c * (1.0f - oa) * ca + o * oa; };
        return {mix(color.r, overlayColor.r), mix(color.g, overlayColor.g),
                mix(color.b, overlayColor.b), mix(color.a, overlayColor.a)};
    }

    // The values of a map, in its order.
    template <class Map>
    static std::vector<typename Map::mapped_type> ValuesToArray(const Map& dictionary) {
        std::vector<typename Map::mapped_type> values;
        values.reserve(dictionary.size());
        for (const auto& entry : dictionary) values.push_back(entry.second);
        return values;
    }
};

}  // namespace duorun
