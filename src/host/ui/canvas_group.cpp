/*
 * Answers what the canvas groups on an object and its parents add up to. The three hierarchy
 * queries share AllGroups, which walks upward and stops at the first enabled group that fails the
 * test; with no groups the result is true, or an alpha of 1.
 */
#include "host/ui/canvas_group.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/math.h"
#include "host/core/reflect.h"

namespace duorun {
namespace {

template <class F>
bool AllGroups(const GameObject& object, F&& test) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            const auto* group = ComponentCast<CanvasGroup>(c.get());
            if (group && group->Enabled() && !test(*group)) return false;
        }
    }
    return true;
}

}  // namespace

float CanvasGroup::Alpha() const {
    // Clamped on reading as well, because Reflect hands out the raw field and bypasses SetAlpha.
    return math::Clamp01NanAsZero(alpha_);
}

void CanvasGroup::SetAlpha(float alpha) {
    alpha_ = math::Clamp01NanAsZero(alpha);
}

void CanvasGroup::Reflect(Fields& f) {
    Component::Reflect(f);
    f("alpha", alpha_);
    f("interactable", interactable_);
    f("blocksRaycasts", blocksRaycasts_);
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float alpha = 1.0f;
    AllGroups(object, [&](const CanvasGroup& g) {
        alpha *= g.Alpha();
        // Keeps the walk going to the root, so nested alphas of 0.5 and 0.5 give 0.25.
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

DUORUN_REGISTER_COMPONENT(CanvasGroup)

}  // namespace duorun
