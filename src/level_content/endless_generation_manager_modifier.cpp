/*
 * Keeps the end of the track at a set distance from the camera target. Each update measures the
 * straight line from the target to the manager's end point and generates one piece at a time,
 * reading the end point anew after each, until the length suffices or a piece fails to extend it.
 * Without a manager or a target the update does nothing.
 */
#include "level_content/endless_generation_manager_modifier.h"

#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "runner/camera_target.h"

namespace duorun {
namespace {
// A generation that brings the end point less than this much further away does not count.
constexpr float kLeastProgress = 1e-4f;
}  // namespace

void EndlessGenerationManagerModifier::SetDistance(float value) {
    // NaN becomes 0, which generates nothing because no length is less than 0; 20000 becomes
    // 10000.
    _distance = std::isnan(value) ? 0.0f : math::Clamp(value, 0.0f, _MAX_REASONABLE_DISTANCE);
}

void EndlessGenerationManagerModifier::OnUpdate() {
    IGenerationManager* manager = Manager();
    CameraTarget* camera = CameraTarget::Instance();
    const Transform* target = camera ? camera->Target.Get() : nullptr;
    if (!manager || !target) return;
    const Vector3 from = target->Position();
    // Content writes the field as it is: beyond its bounds it generates to the bound.
    const float distance =
        std::isnan(_distance) ? 0.0f : math::Clamp(_distance, 0.0f, _MAX_REASONABLE_DISTANCE);
    for (;;) {
        const Transform* end = manager->EndPoint();
        if (!end) return;
        const float before = glm::length(end->Position() - from);
        // Negated so that a NaN length also ends the loop; a length equal to the distance is
        // already enough.
        if (!(before < distance)) return;
        manager->Generate();
        const Transform* after = manager->EndPoint();
        // With 95 before, a piece that leaves the length at 95 is under 95.0001 and ends the loop
        // for this frame.
        if (!after || glm::length(after->Position() - from) < before + kLeastProgress) {
            if (!warned_) {
                warned_ = true;
                GetWorld().GetLog().Warning(
                    "endless generation on " + GetGameObject().Name() +
                    ": a piece did not move the end point away; every piece must extend the track");
            }
            return;
        }
    }
}

void EndlessGenerationManagerModifier::Reflect(Fields& f) {
    f("_distance", _distance);
}

DUORUN_REGISTER_COMPONENT(EndlessGenerationManagerModifier)

}  // namespace duorun
