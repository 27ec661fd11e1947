// LevelBehaviour: the component on the root of each level's content. It starts the finish
// stage when the runner reaches the end of the track, and owns the game camera and the chest.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/render/animation.h"
#include "host/render/virtual_camera.h"
#include "level_flow/i_end_path_receiver.h"

namespace duorun {

class LevelBehaviour : public Behaviour, public IEndPathReceiver {
public:
    Animation* ChestAnimation() const { return _chestAnimation.Get(); }
    VirtualCamera* GameCamera() const { return _gameCamera.Get(); }

    // Hands the run over to the finish body: the halves' world positions and the speed.
    void FinishStage(const Vector3& yellowPartPosition, const Vector3& greenPartPosition,
                     float currentSpeed);
    // The run was won at the end of the finish path: the chest opens.
    void OnEndPathReached() override;

    void Reflect(Fields& fields) override;

private:
    Ref<VirtualCamera> _gameCamera;
    Ref<Animation> _chestAnimation;
};

}  // namespace duorun
