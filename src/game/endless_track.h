// EndlessTrack: keeps the endless run's track endless and its numbers small. It sits on the
// track, next to the spline and the follower that carries the runner, and after every frame:
// - grows the track ahead: its spline, a straight line from its first node, reaches at least
//   `_ahead` beyond the runner (it is lengthened in steps of twice that);
// - moves the world's origin back once the runner is `_shiftDistance` along the track: the
//   runner goes back that far along the track (the follower's Rate with it, so the stretch
//   behind is cut off the spline), and so do the pieces, the generator's end points and the
//   transforms carried along (the camera rig), all by the same world offset.
// Every position of the run so stays within a few `_shiftDistance` of the origin, where single
// precision holds a hundredth of a millimetre, however long the run. A power of two as
// `_shiftDistance` (the default 1024) makes the move exact for every position it touches that
// lies within half to twice that distance of the origin; the rest round as any subtraction
// does.
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/transform.h"

namespace duorun {

class GenerationManager;
class Spline;
class SplineFollower;

class EndlessTrack : public Behaviour {
public:
    static constexpr float _MIN_AHEAD = 1.0f;
    static constexpr float _MAX_DISTANCE = 10000.0f;

    // the piece generation whose pieces and end points move with the origin / absent: none
    Ref<GenerationManager> _pieces;
    // other transforms that move with the origin (the camera rig)
    std::vector<Ref<Transform>> _carried;
    // how far the track reaches ahead of the runner at least
    float _ahead = 200.0f;
    // how far along the track the runner goes before the origin moves back that far
    float _shiftDistance = 1024.0f;

    // How often the origin moved, and how far in all along the track (in double precision).
    std::int64_t Shifts() const { return shifts_; }
    double Travelled() const { return travelled_; }

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnLateUpdate() override;

private:
    // The straight line from the first node, or null when the track has no follower or spline.
    Spline* Line();
    void Grow(SplineFollower& follower, Spline& spline);
    void Shift(SplineFollower& follower, Spline& spline, float distance);

    Ref<SplineFollower> follower_;
    // the track's unit direction in its own space
    Vector3 direction_{0, 0, 1};
    std::int64_t shifts_ = 0;
    double travelled_ = 0.0;
};

}  // namespace duorun
