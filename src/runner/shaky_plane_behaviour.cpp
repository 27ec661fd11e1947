/*
 * Answers a contact with camera shake, floating text and score, and in a finish zone also ends the
 * level. OnContact does the immediate part and starts the Finish routine, which reports the result
 * after a delay. The effects, score and level managers are looked up separately, so an absent one
 * drops only its own share.
 */
#include "runner/shaky_plane_behaviour.h"

#include "effects/effects_manager.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {

void ShakyPlaneBehaviour::Reflect(Fields& f) {
    f("ImpulseType", ImpulseType);
    f("meshRenderer", meshRenderer);
    f("popUpText", popUpText);
    f("scoreToAdd", scoreToAdd);
    f("isFinish", isFinish);
    f("win", win);
    f("rewardCount", rewardCount);
}

void ShakyPlaneBehaviour::OnContact(GameObject& other) {
    EffectsManager* effects = EffectsManager::Instance();
    if (effects) {
        effects->ShakeCamera(ImpulseType);
        // White remains the text colour when there is no renderer or it has no material.
        Color color = Color::White();
        if (MeshRenderer* renderer = meshRenderer.Get())
            if (const auto& material = renderer->DrawnMaterial()) color = material->MainColor();
        effects->ShowTextWorldSpace(popUpText, GetTransform().Position(), color, -1);
    }
    if (ScoreManager* score = ScoreManager::Instance())
        score->SetScore(score->Score() + scoreToAdd);
    if (!isFinish) return;
    // The result is passed by value, so changing win during the wait does not alter the outcome.
    StartRoutine(Finish(win));
    if (effects)
        effects->ShowRewardBurstWorldSpace(rewardCount, other.GetTransform().Position(),
                                           std::nullopt, -1);
}

Routine ShakyPlaneBehaviour::Finish(bool won) {
    co_await WaitSeconds(2.0);
    // Looked up after the wait, since the manager may have gone in the meantime.
    if (LevelManager* levels = LevelManager::Instance())
        won ? levels->WinLevel() : levels->LoseLevel();
}

DUORUN_REGISTER_COMPONENT(ShakyPlaneBehaviour)

}  // namespace duorun
