/*
 * Combines the canvas groups on an object and its ancestors. One walk up the parents serves the
 * alpha product and the two yes-or-no queries.
 */
#include "host/ui_canvas_group.h"

#include <cmath>

#include "host/game_object.h"
#include "host/math.h"

namespace duorun {
namespace {

// Skips disabled groups and stops at the first that fails the test; with no enabled group the
// result is true.
template <class F>
bool AllGroups(const GameObject& object, F&& test) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (group && group->Enabled() && !test(*group)) return false;
        }
    }
    return true;
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = std::isnan(alpha) ? 0.0f : math::Clamp01(alpha);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    AllGroups(object, [&](const CanvasGroup& g) {
        alpha *= g.Alpha();
        // Never stops the walk early, so nested alphas of 0.5 and 0.5 multiply to 0.25.
        return true;
    });
    return alpha;
}

bool CanvasGroup::InteractableInHierarchy(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& g) { return g.Interactable(); });
}

bool CanvasGroup::BlocksRaycastsInHierarchy(const GameObject& object) {
    return AllGroups(object, [](const CanvasGroup& g) { return g.BlocksRaycasts(); });
}

}  // namespace duorun
