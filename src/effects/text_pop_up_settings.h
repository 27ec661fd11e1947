// TextPopUpSettings: how one kind of floating text moves, scales, fades and how long it lives.
// Shared by every pop-up made from the templates that name it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "host/core/asset.h"
#include "host/core/math.h"
#include "host/core/reflect.h"

namespace duorun {

class TextPopUpSettings : public Asset {
public:
    enum class ScaleType : std::int32_t {
        None = 0,
        Linear = 1,
        Punch = 2,
    };
    friend constexpr auto EnumNames(ScaleType) {
        return std::to_array<EnumEntry<ScaleType>>({{"None", ScaleType::None},
                                                    {"Linear", ScaleType::Linear},
                                                    {"Punch", ScaleType::Punch}});
    }

    // Added to the pop-up's local position when it is shown.
    Vector3 _localOffset{0, 0, 0};
    bool applyMoveUp = true;
    // How far the pop-up rises, in the container's units.
    float UpDistance = 500.0f;
    float MoveUpDuration = 2.0f;
    ScaleType scaleType = ScaleType::Punch;
    // Punch size on each axis.
    float PunchScaleFactor = 0.1f;
    // Uniform scale that the linear animation ends at.
    float LinearScaleFactor = 1.5f;
    // Seconds of either scale animation.
    float ScaleDuration = 1.0f;
    int PunchVibrationsCount = 6;
    bool applyFade = true;
    // Seconds of the fade; 0 or less drops the alpha to 0 at once.
    float FadeDuration = 2.25f;
    // Seconds of game time from showing until the pop-up's object is destroyed.
    float DestroyAfterSeconds = 2.5f;

    void Reflect(Fields& fields) override;
};

}  // namespace duorun
