// HopLevel: the root of each hopper level. It holds the level's track, which the hopper rides and
// the hurdles and gems stand on, and hears when a run is won at the end of the track.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/physics/spline.h"
#include "level_flow/i_end_path_receiver.h"

namespace hopper {

class HopLevel : public duorun::Behaviour, public duorun::IEndPathReceiver {
public:
    duorun::Spline* Track() const { return _track.Get(); }
    // Where `distance` along the track lies in the world, `height` above it.
    duorun::Vector3 PointAt(float distance, float height) const;
    duorun::Quaternion RotationAt(float distance) const;

    // The run reached the end of the track: a pop-up cheers.
    void OnEndPathReached() override;

    void Reflect(duorun::Fields& fields) override;

private:
    duorun::Ref<duorun::Spline> _track;
};

}  // namespace hopper
