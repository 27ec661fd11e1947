/*
 * Each frame measures the straight-line distance from the camera target to the oldest collected
 * piece and clears it if too far, in any direction. It stops at the first piece within range and
 * does not measure later ones: with a limit of 40 and pieces 55, 43, 38 and 60 away, the first two
 * go. Without a collector or a target nothing is cleared.
 */
#include "level_content/distance_based_collector_modifier.h"

#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "level_content/collector.h"
#include "runner/camera_target.h"

namespace duorun {

void DistanceBasedCollectorModifier::SetDistance(float value) {
    // A NaN distance would make the comparison in OnUpdate false every time, so it becomes 0.
    _distance = std::isnan(value) ? 0.0f : math::Clamp(value, 0.0f, _MAX_REASONABLE_DISTANCE);
}

void DistanceBasedCollectorModifier::OnCreate() {
    _collector = GetGameObject().GetComponent<Collector>();
    if (!_collector)
        GetWorld().GetLog().Error("distance collector modifier on " + GetGameObject().Name() +
                                  ": no collector on its object");
}

void DistanceBasedCollectorModifier::OnUpdate() {
    Collector* collector = _collector.Get();
    CameraTarget* camera = CameraTarget::Instance();
    const Transform* target = camera ? camera->Target.Get() : nullptr;
    if (!collector || !target) return;
    const Vector3 from = target->Position();
    while (GameObject* first = collector->FirstCollectedEntity()) {
        if (!(glm::length(first->GetTransform().Position() - from) > _distance)) break;
        collector->ClearFirst();
    }
}

void DistanceBasedCollectorModifier::Reflect(Fields& f) {
    f("_distance", _distance);
}

DUORUN_REGISTER_COMPONENT(DistanceBasedCollectorModifier)

}  // namespace duorun
