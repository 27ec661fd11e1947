// ShakyPlaneBehaviour: an example trigger zone. Whatever enters it shakes the camera, raises a
// floating text in the colour of the zone's material and adds to the score; a finish zone also
// bursts reward icons from where the visitor entered and, two seconds of game time later, wins
// or loses the level.
#pragma once

#include <cstdint>
#include <string>

#include "effects/camera_impulse_type.h"
#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/core/routine.h"

namespace duorun {

class MeshRenderer;

class ShakyPlaneBehaviour : public Behaviour {
public:
    CameraImpulseType ImpulseType = CameraImpulseType::Light;
    // set in the editor: its material's colour colours the floating text
    Ref<MeshRenderer> meshRenderer;
    std::string popUpText;
    std::int32_t scoreToAdd = 10;
    bool isFinish = false;
    // with isFinish: win (true) or lose (false)
    bool win = false;
    // with isFinish: reward icons in the burst
    std::int32_t rewardCount = 0;

    void Reflect(Fields& f) override;

protected:
    void OnContact(GameObject& other) override;

private:
    Routine Finish(bool won);
};

}  // namespace duorun
