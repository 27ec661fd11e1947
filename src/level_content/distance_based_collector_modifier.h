// DistanceBasedCollectorModifier: every frame, destroys the oldest collected pieces while they
// are more than Distance away from the camera target.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"

namespace duorun {

class Collector;

class DistanceBasedCollectorModifier : public Behaviour {
public:
    static constexpr float _MAX_REASONABLE_DISTANCE = 10000.0f;

    float Distance() const { return _distance; }
    // Clamped to [0, 10000].
    void SetDistance(float value);

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    float _distance = 40.0f;
    // found on creation on this object / absent when there is none
    Ref<Collector> _collector;
};

}  // namespace duorun
