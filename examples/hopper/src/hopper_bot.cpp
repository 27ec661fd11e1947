#include "hopper_bot.h"

#include <algorithm>

#include "hop_level.h"
#include "hopper.h"
#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/ui/button.h"
#include "host/ui/event_system.h"
#include "host/ui/rect_transform.h"
#include "host/ui/screen_input.h"
#include "level_flow/level_manager.h"
#include "track_items.h"

namespace hopper {

using namespace duorun;

namespace {
constexpr int kFinger = 0;
// How long the bot looks at the ready screen before it starts, in seconds.
constexpr float kReadyWait = 0.5f;
}  // namespace

HopperBot::HopperBot(World& world, Skill skill) : world_(world), skill_(skill) {
    ahead_.reserve(64);
}

void HopperBot::BeforeStep() {
    InputState& input = world_.Get<InputState>();
    // A tap lasts one frame.
    if (fingerDown_) {
        input.EndTouch(kFinger, fingerAt_);
        fingerDown_ = false;
        return;
    }
    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    switch (levels->LevelState()) {
        case LevelManager::LevelStateType::NotPlaying:
            readyFor_ += world_.GetTime().UnscaledDeltaTime();
            if (readyFor_ >= kReadyWait) {
                readyFor_ = 0.0f;
                // Low on the screen, away from the HUD's buttons: the input panel takes it.
                Tap({input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.25f});
            }
            break;
        case LevelManager::LevelStateType::Playing:
            SteerHopper();
            break;
        case LevelManager::LevelStateType::Won:
        case LevelManager::LevelStateType::Lost:
            TapContinue();
            break;
        default:
            break;
    }
}

void HopperBot::Tap(Vector2 at) {
    world_.Get<InputState>().BeginTouch(kFinger, at);
    fingerAt_ = at;
    fingerDown_ = true;
}

void HopperBot::SteerHopper() {
    Hopper* hopper = world_.FindFirstObjectOfType<Hopper>();
    if (!hopper) return;
    if (hopper_.Get() != hopper) {
        // A new level: list its hurdles, the nearest last.
        hopper_ = hopper;
        ahead_.clear();
        for (Hurdle* hurdle : world_.FindObjectsOfType<Hurdle>())
            if (hurdle->GetGameObject().GetComponentInParent<HopLevel>() ==
                hopper->GetGameObject().GetComponentInParent<HopLevel>())
                ahead_.push_back(hurdle);
        std::sort(ahead_.begin(), ahead_.end(), [](const Ref<Hurdle>& a, const Ref<Hurdle>& b) {
            return a->Distance > b->Distance;
        });
    }
    while (!ahead_.empty() && (!ahead_.back() || ahead_.back()->Distance < hopper->Distance()))
        ahead_.pop_back();
    if (skill_ == Skill::Poor || ahead_.empty() || !hopper->OnTrack()) return;
    // Take off so that the top of the arc is over the hurdle.
    const float reach = hopper->Speed * hopper->JumpSpeed / hopper->Gravity;
    if (ahead_.back()->Distance - hopper->Distance() <= reach) {
        const InputState& input = world_.Get<InputState>();
        Tap({input.ScreenWidth() * 0.5f, input.ScreenHeight() * 0.25f});
        ++jumps_;
    }
}

void HopperBot::TapContinue() {
    GameObject* button = world_.FindObjectByName("ContinueButton");
    if (!button || !button->ActiveInHierarchy()) return;
    const Button* press = button->GetComponent<Button>();
    const RectTransform* rect = button->GetComponent<RectTransform>();
    if (!press || !rect || !press->IsInteractable()) return;
    // Only once a finger would reach it: the top element at its centre belongs to it.
    const Vector2 at = rect->ScreenRect().Center();
    const GameObject* hit = world_.Get<UiEventSystem>().Raycast(at);
    if (!hit || hit->GetComponentInParent<Button>() != press) return;
    Tap(at);
}

}  // namespace hopper
