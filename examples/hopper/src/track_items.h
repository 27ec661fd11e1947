// What stands on a hopper track: hurdles to jump over and gems to collect. Content gives each a
// distance along its level's track (and a gem a height); when made, the item places itself
// there, so a level is written as distances whatever the track's curve.
#pragma once

#include "host/core/behaviour.h"

namespace hopper {

class TrackItem : public duorun::Behaviour {
public:
    float Distance = 0.0f;
    float Height = 0.0f;

    void Reflect(duorun::Fields& fields) override;

protected:
    void OnCreate() override;
};

// Touching one loses the run.
class Hurdle : public TrackItem {};

// Touching one scores a point; then it is gone.
class Gem : public TrackItem {};

}  // namespace hopper
