/*
 * Labels a multiplier block and gives its body a random sideways place on each enabling, and
 * breaks the block on request, leaving the score to the caller that reads the factor.
 */
#include "runner/finish_multiplier_component.h"

#include <string>

#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/render/fracture.h"
#include "host/ui/text_label.h"
#include "runner/obstacle_behaviour.h"

namespace duorun {

void FinishMultiplierComponent::OnEnable() {
    // The text is built here alone: a factor of 5 reads X5, and a later SetMultiplier shows only
    // after the next enabling.
    if (TextLabel* label = _multiplierText.Get()) {
        std::string text = "X";
        text += std::to_string(_multiplier);
        label->SetText(std::move(text));
    }
    if (Transform* body = _multiplierBody.Get()) {
        // Only x is replaced, so the body keeps its local y and z.
        Vector3 local = body->LocalPosition();
        local.x = GetWorld().GetRandom().Range(_positionXOffset.x, _positionXOffset.y);
        body->SetLocalPosition(local);
    }
}

void FinishMultiplierComponent::Disable() {
    if (ObstacleBehaviour* obstacle = _obstacleBehaviour.Get()) obstacle->Disable();
    if (MeshFracture* fracture = _fractureGeometry.Get()) fracture->Fracture();
}

void FinishMultiplierComponent::Reflect(Fields& f) {
    f("_multiplier", _multiplier);
    f("_multiplierText", _multiplierText);
    f("_fractureGeometry", _fractureGeometry);
    f("_obstacleBehaviour", _obstacleBehaviour);
    f("_multiplierBody", _multiplierBody);
    f("_positionXOffset", _positionXOffset);
}

DUORUN_REGISTER_COMPONENT(FinishMultiplierComponent)

}  // namespace duorun
