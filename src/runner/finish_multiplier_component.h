// FinishMultiplierComponent: one multiplier block of the finish stage, labelled "X" and its
// factor. Hitting it sets the score to the score the runner brought times the factor.
#pragma once

#include <cstdint>

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace duorun {

class MeshFracture;
class ObstacleBehaviour;
class TextLabel;
class Transform;

class FinishMultiplierComponent : public Behaviour {
public:
    std::int32_t Multiplier() const { return _multiplier; }
    void SetMultiplier(std::int32_t multiplier) { _multiplier = multiplier; }
    Transform* MultiplierBody() const { return _multiplierBody.Get(); }
    // Shatters the block.
    void Disable();

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;

private:
    std::int32_t _multiplier = 5;
    Ref<TextLabel> _multiplierText;
    Ref<MeshFracture> _fractureGeometry;
    Ref<ObstacleBehaviour> _obstacleBehaviour;
    // the part of the block that is shifted sideways
    Ref<Transform> _multiplierBody;
    // range of the random sideways position of the body
    Vector2 _positionXOffset{-1.2f, 1.2f};
};

}  // namespace duorun
