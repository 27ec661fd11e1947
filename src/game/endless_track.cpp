/*
 * Keeps a runner on a straight two-node line that is stretched ahead of it and now and then pulled
 * back toward the origin, once per late update. Line() has to run first, because it refreshes the
 * unit direction that Shift and Grow both use. Shift takes the same distance off Rate and off the
 * end node, so the track left ahead is unchanged when Grow measures it.
 */
#include "game/endless_track.h"

#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/physics/spline.h"
#include "level_content/generation_manager.h"
#include "runner/camera_target.h"
#include "runner/spline_follower.h"

namespace duorun {

void EndlessTrack::OnEnable() {
    follower_ = GetGameObject().GetComponent<SplineFollower>();
}

Spline* EndlessTrack::Line() {
    SplineFollower* follower = follower_.Get();
    if (!follower) return nullptr;
    Spline* spline = GetGameObject().GetComponent<Spline>();
    if (!spline || spline->NodeCount() < 2) return nullptr;
    const Vector3 span = spline->Node(spline->NodeCount() - 1) - spline->Node(0);
    // The negated test refuses a NaN length as well as zero; normalising either would spoil
    // direction_.
    if (!(glm::length(span) > 0.0f)) return nullptr;
    direction_ = glm::normalize(span);
    return spline;
}

void EndlessTrack::OnLateUpdate() {
    SplineFollower* follower = follower_.Get();
    Spline* spline = Line();
    if (!follower || !spline || !follower->UseDistance) return;
    // A distance that is not finite becomes 0, which is below _MIN_AHEAD and so turns shifting
    // off.
    const float shift = std::isfinite(_shiftDistance) ? _shiftDistance : 0.0f;
    if (shift >= _MIN_AHEAD && follower->Rate >= shift) Shift(*follower, *spline, shift);
    Grow(*follower, *spline);
}

void EndlessTrack::Grow(SplineFollower& follower, Spline& spline) {
    const float ahead =
        std::isfinite(_ahead) ? math::Clamp(_ahead, _MIN_AHEAD, _MAX_DISTANCE) : _MAX_DISTANCE;
    if (spline.Length() - follower.Rate >= ahead) return;
    // A straight line of two nodes; setting a node rebuilds the spline's table in place.
    if (spline.NodeCount() != 2) {
        const Vector3 first = spline.Node(0);
        spline.SetNodes({first, first + direction_});
    }
    // With _ahead 200 and Rate 0 the line becomes 400 long, and it is next stretched once Rate
    // passes 200.
    spline.SetNode(1, spline.Node(0) + direction_ * (std::max(follower.Rate, 0.0f) + 2 * ahead));
}

void EndlessTrack::Shift(SplineFollower& follower, Spline& spline, float distance) {
    // The stretch behind the runner is cut off: the runner, and the line's end, come back
    // `distance` along the track.
    follower.Rate -= distance;
    spline.SetNode(1, spline.Node(1) - direction_ * distance);
    // Rate counts along the track, but transforms are moved in world space, so the step back is
    // turned into a world direction.
    const Vector3 offset = -GetTransform().TransformDirection(direction_ * distance);
    auto move = [&offset](Transform* t) {
        if (t) t->SetPosition(t->Position() + offset);
    };
    move(follower.Follower.Get());
    if (GenerationManager* pieces = _pieces.Get())
        if (DefaultGenerator* generator = pieces->Generator()) generator->ShiftBy(offset);
    for (const Ref<Transform>& carried : _carried) move(carried.Get());
    if (CameraTarget* camera = CameraTarget::Instance()) camera->UpdatePosition();
    ++shifts_;
    travelled_ += static_cast<double>(distance);
}

void EndlessTrack::Reflect(Fields& f) {
    f("_pieces", _pieces);
    f("_carried", _carried);
    f("_ahead", _ahead);
    f("_shiftDistance", _shiftDistance);
}

DUORUN_REGISTER_COMPONENT(EndlessTrack)

}  // namespace duorun
