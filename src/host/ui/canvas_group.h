// CanvasGroup: alpha, interaction and pointer blocking for a UI element and everything under
// it. Groups nest: the effective alpha is the product of the enabled groups on the object and
// its parents; any enabled group that is not interactable (or does not block pointer hits)
// makes its whole subtree so.
#pragma once

#include "host/core/component.h"

namespace duorun {

class GameObject;

class CanvasGroup final : public Component {
public:
    CanvasGroup() = default;

    float Alpha() const;
    // Clamped to 0..1; not a number counts as 0.
    void SetAlpha(float alpha);
    // Whether buttons and sliders under the group respond to the pointer.
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    // Whether the group's elements can be hit by the pointer at all; when off, pointer events
    // go to whatever lies below them.
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

    // Over `object` and its parents.
    static float EffectiveAlpha(const GameObject& object);
    static bool InteractableInHierarchy(const GameObject& object);
    static bool BlocksRaycastsInHierarchy(const GameObject& object);

    // Fields: alpha (read as clamped to 0..1), interactable, blocksRaycasts.
    void Reflect(Fields& fields) override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace duorun
