/*
 * Turns a distance along the level's track into a world position and rotation, by which the hopper
 * and the items on the track are placed.
 */
#include "hop_level.h"

#include "effects/effects_manager.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"

namespace hopper {

using namespace duorun;

Vector3 HopLevel::PointAt(float distance, float height) const {
    const Spline* track = _track.Get();
    // Without a track the level runs straight along world Z from its own position.
    if (!track) return GetTransform().Position() + Vector3(0, height, distance);
    const SplineSample sample = track->SampleAtDistance(distance);
    // The height is added after the transform, so it goes straight up in the world even where the
    // track tilts.
    return track->GetTransform().TransformPoint(sample.location) + Vector3(0, height, 0);
}

Quaternion HopLevel::RotationAt(float distance) const {
    const Spline* track = _track.Get();
    if (!track) return GetTransform().Rotation();
    return track->GetTransform().Rotation() * track->SampleAtDistance(distance).rotation;
}

void HopLevel::OnEndPathReached() {
    if (EffectsManager* effects = EffectsManager::Instance())
        effects->ShowTextScreenSpace("Made it!");
}

void HopLevel::Reflect(Fields& f) {
    f("_track", _track);
}

DUORUN_REGISTER_COMPONENT(HopLevel)

}  // namespace hopper
