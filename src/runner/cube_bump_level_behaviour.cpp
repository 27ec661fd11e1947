/*
 * Carries a cube along while a finger is down and reports how far it has come. Enabling subscribes
 * to the input events, points the camera at the cube and measures the starting distance; each late
 * update with input held then moves the cube and turns the distance left into progress. Disabling
 * takes back the same five handlers.
 */
#include "runner/cube_bump_level_behaviour.h"

#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "input/input_manager.h"
#include "level_flow/game_settings.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"
#include "runner/camera_target.h"
#include "ui/example_child_panel.h"
#include "ui/ui_state_controller.h"

namespace duorun {

void CubeBumpLevelBehaviour::Reflect(Fields& f) {
    f("cube", cube);
    f("finishTransform", finishTransform);
    f("distanceToFinishOnStart", distanceToFinishOnStart);
}

void CubeBumpLevelBehaviour::OnEnable() {
    if (InputManager* input = InputManager::Instance()) {
        input->OnTap().Add(this, &CubeBumpLevelBehaviour::OnTap);
        input->OnInputStart().Add(this, &CubeBumpLevelBehaviour::OnInputStart);
        input->OnInputEnd().Add(this, &CubeBumpLevelBehaviour::OnInputEnd);
        input->OnInputMove().Add(this, &CubeBumpLevelBehaviour::OnInputMove);
        input->OnInputMovePosition().Add(this, &CubeBumpLevelBehaviour::OnInputMovePosition);
    }
    if (CameraTarget* target = CameraTarget::Instance()) target->Target = cube;
    const Transform* moved = cube.Get();
    const Transform* finish = finishTransform.Get();
    // World z, signed: a cube at 0 with the finish at 20 stores 20. It is taken anew on each
    // enabling, so progress restarts from wherever the cube stands then; with either reference
    // missing the old value stays.
    if (moved && finish) distanceToFinishOnStart = finish->Position().z - moved->Position().z;
}

void CubeBumpLevelBehaviour::OnDisable() {
    if (!LevelManager::Instance()) return;
    if (InputManager* input = InputManager::Instance()) {
        input->OnTap().Remove(this, &CubeBumpLevelBehaviour::OnTap);
        input->OnInputStart().Remove(this, &CubeBumpLevelBehaviour::OnInputStart);
        input->OnInputEnd().Remove(this, &CubeBumpLevelBehaviour::OnInputEnd);
        input->OnInputMove().Remove(this, &CubeBumpLevelBehaviour::OnInputMove);
        input->OnInputMovePosition().Remove(this, &CubeBumpLevelBehaviour::OnInputMovePosition);
    }
}

void CubeBumpLevelBehaviour::OnInputStart(Vector2) {
    const UIStateController* ui = UIStateController::Instance();
    ExampleChildPanel* panel = nullptr;
    if (ui && ui->TryGetPanel(panel) && panel) panel->GetGameObject().SetActive(true);
}

void CubeBumpLevelBehaviour::OnLateUpdate() {
    const InputManager* input = InputManager::Instance();
    if (!input || !input->HasInputStarted()) return;
    Transform* moved = cube.Get();
    const auto settings = GameSettingsProvider::GetSettings<GameSettingsExample>();
    if (!moved || !settings) return;
    // Speed counts per second, so the frame time scales it. The step goes into the local position,
    // while the progress below is read from world z.
    moved->SetLocalPosition(moved->LocalPosition() +
                            settings->Speed * GetWorld().GetTime().DeltaTime());
    const Transform* finish = finishTransform.Get();
    LevelManager* levels = LevelManager::Instance();
    // A cube that started on the finish has no way to go: no progress to tell.
    if (!finish || !levels || distanceToFinishOnStart == 0.0f) return;
    // The cube has already moved, so this frame's step counts. With 20 at the start and 15 left
    // the progress is 1 - 15 / 20 = 0.25; past the finish it rises above 1, as nothing is clamped
    // here.
    levels->SetProgress(1.0f -
                        (finish->Position().z - moved->Position().z) / distanceToFinishOnStart);
}

DUORUN_REGISTER_COMPONENT(CubeBumpLevelBehaviour)

}  // namespace duorun
