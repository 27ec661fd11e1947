// CubeBumpLevelBehaviour: an example of the framework's use by another game. While a finger is
// down the cube moves towards the finish point at the example settings' speed, and the level's
// progress follows from the distance left; the first touch shows the example panel.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"

namespace duorun {

class GameSettingsExample;
class Transform;

class CubeBumpLevelBehaviour : public Behaviour {
public:
    // set in the editor: the object moved, and the finish point
    Ref<Transform> cube;
    Ref<Transform> finishTransform;
    // world z distance from the cube to the finish when the behaviour was enabled
    float distanceToFinishOnStart = 0.0f;

    // The input manager's events; a subclass may override any of them.
    virtual void OnTap(Vector2 position) { (void)position; }
    virtual void OnInputStart(Vector2 position);
    virtual void OnInputEnd(Vector2 position) { (void)position; }
    virtual void OnInputMove(Vector2 movement) { (void)movement; }
    virtual void OnInputMovePosition(Vector2 position) { (void)position; }

    void Reflect(Fields& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;
};

}  // namespace duorun
