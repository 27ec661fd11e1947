// SkinFogFollower: the shipped scene's wiring of the fog to the skin. It tells the fog behaviour
// on its object the first skin (which comes without a fade) and then every blended skin of each
// fade, so the fog fades along with the materials.
#pragma once

#include "host/core/behaviour.h"

namespace duorun {

class SkinColorSetterFogBehaviour;

class SkinFogFollower final : public Behaviour {
public:
    SkinFogFollower() = default;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    // the fog behaviour on the object / null when it has none
    SkinColorSetterFogBehaviour* fog_ = nullptr;
};

}  // namespace duorun
