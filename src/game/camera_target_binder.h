// CameraTargetBinder: hands the game scene's camera target the object it should follow, from
// inside a level that is made anew at every level-init (the endless run's player), where the
// scene's content cannot reach.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/core/transform.h"

namespace duorun {

class CameraTargetBinder : public Behaviour {
public:
    // the object the camera target follows while this binder is enabled / absent: none
    Ref<Transform> target;

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
};

}  // namespace duorun
