/*
 * Turns gameplay's requests for feedback into calls on the helpers that show them. Text and reward
 * requests pick a template, bring the position into the form the helper takes, and go to the
 * pop-up manager or the reward machine; shakes are raised as an event. Confetti is handled here:
 * OnCreate builds the template map and a pool for each usable template, and PlayConfetti draws on
 * both. Finished confetti copies return to their pool at the next play of the same type.
 */
#include "effects/effects_manager.h"

#include <string>

#include "effects/pop_up_manager.h"
#include "effects/reward_machine.h"
#include "host/content/instantiate.h"
#include "host/content/type_registry.h"
#include "host/render/particle_system.h"
#include "host/ui/screen_input.h"

namespace duorun {
namespace {

// A value outside the enum, as an integer from content may be, still gets a readable name: 7 gives
// "confetti type 7".
std::string NameOf(EffectsManager::ConfettiType type) {
    for (const auto& entry : EnumNames(type))
        if (entry.value == type) return std::string(entry.name);
    return "confetti type " + std::to_string(static_cast<int>(type));
}

}  // namespace

void EffectsManager::Reflect(Fields& f) {
    f("textPopUpOptions", textPopUpOptions);
    f("rewardMachineOptions", rewardMachineOptions);
    f("confettis", confettis);
}

void EffectsManager::OnCreate() {
    BehaviourSingleton<EffectsManager>::OnCreate();
    for (const Confetti& confetti : confettis) {
        const int key = static_cast<int>(confetti.confettiType);
        // emplace leaves an existing entry alone and reports false, which is what keeps the first
        // template of a repeated type.
        if (!confettiTemplateByConfettiType.emplace(key, confetti.template_).second) {
            GetWorld().GetLog().Warning("EffectsManager: " + NameOf(confetti.confettiType) +
                                        " is listed more than once; the first entry is kept");
        }
    }
    mainCamera = Camera::Main();
    // One copy of each confetti waits from the start, so that a win makes none.
    for (const auto& [key, original] : confettiTemplateByConfettiType) {
        // An unset template keeps its map entry but gets no pool; PlayConfetti then finds the
        // empty reference and warns.
        if (!original) continue;
        auto copies = std::make_unique<ConfettiCopies>();
        // The pool is set up before Prepare, so that the copy waiting in it is made under the same
        // settings as later ones.
        copies->pool.SetFreshCopies(true);
        copies->pool.SetTemplate(*original, GetTransform());
        copies->pool.Prepare(1);
        // with its particles' room, which its first play would make otherwise
        if (const GameObject* copy = copies->pool.Idle(0))
            for (ParticleSystem* particles : copy->GetComponentsInChildren<ParticleSystem>(true))
                particles->ReserveParticles();
        // Room for four copies playing at once without allocating during play; it is no limit, the
        // list grows past it.
        copies->playing.reserve(4);
        // The pool and its list live behind a pointer, so they stay at one address while the map
        // changes.
        confettiCopies_.emplace(key, std::move(copies));
    }
}

Camera* EffectsManager::MainCamera() {
    // The camera may be enabled after this manager was made (or replaced since): take the
    // host's current one rather than stay without.
    if (!mainCamera) mainCamera = Camera::Main();
    return mainCamera.Get();
}

void EffectsManager::ShakeCamera(CameraImpulseType impulseType) {
    Event<CameraImpulseType>& shake = _cameraShake();
    // Without listeners the request ends here silently; a shake is not kept for a listener that
    // joins later.
    if (!shake.Empty()) shake.Raise(impulseType);
}

void EffectsManager::ShowTextScreenSpace(std::string_view text, int popUpTemplateIndex) {
    // No colour is passed as an empty optional, not as a default colour, so that the template's
    // own can stay.
    ShowText(PopUpSpace::Screen, text, Vector3(0, 0, 0), std::nullopt, popUpTemplateIndex);
}

void EffectsManager::ShowTextScreenSpace(std::string_view text, const Color& color,
                                         int popUpTemplateIndex) {
    ShowText(PopUpSpace::Screen, text, Vector3(0, 0, 0), color, popUpTemplateIndex);
}

void EffectsManager::ShowTextScreenSpace(std::string_view text, Vector2 position,
                                         int popUpTemplateIndex) {
    ShowText(PopUpSpace::Screen, text, Vector3(position, 0), std::nullopt, popUpTemplateIndex);
}

void EffectsManager::ShowTextScreenSpace(std::string_view text, const Color& color,
                                         Vector2 position, int popUpTemplateIndex) {
    ShowText(PopUpSpace::Screen, text, Vector3(position, 0), color, popUpTemplateIndex);
}

void EffectsManager::ShowTextWorldSpace(std::string_view text, Vector3 worldposition,
                                        int popUpTemplateIndex) {
    ShowText(PopUpSpace::World, text, worldposition, std::nullopt, popUpTemplateIndex);
}

void EffectsManager::ShowTextWorldSpace(std::string_view text, Vector3 worldposition,
                                        const Color& color, int popUpTemplateIndex) {
    ShowText(PopUpSpace::World, text, worldposition, color, popUpTemplateIndex);
}

// Where all six public text forms meet. The template is chosen before the manager is looked up, so
// an empty custom slot logs its warning even when no manager exists to show the text.
void EffectsManager::ShowText(PopUpSpace space, std::string_view text, Vector3 position,
                              std::optional<Color> color, int popUpTemplateIndex) {
    const Ref<TextPopUp> popUpTemplate = TryGetPopUpTemplate(popUpTemplateIndex, textPopUpOptions);
    PopUpManager* popUps = PopUpManager::Instance();
    if (!popUps) return;
    popUps->PopUp(space, text, position, popUpTemplate, color);
}

void EffectsManager::ShowRewardBurstScreenSpace(int count, std::optional<Vector2> spawnPoint,
                                                std::optional<Vector2> destination,
                                                int templateIndex) {
    Vector2 point{0, 0};
    if (spawnPoint) {
        // Whole-pixel halves: an odd screen size puts the centre on the lower pixel.
        const InputState& screen = GetWorld().Get<InputState>();
        // Moves the origin from the bottom-left corner to the centre: on a 1920 by 1080 screen,
        // (1000, 500) becomes (40, -40). Only a given point is shifted; a missing one stays (0,
        // 0), which already means the container's origin.
        const int halfWidth = screen.ScreenWidth() / 2;
        const int halfHeight = screen.ScreenHeight() / 2;
        point = {spawnPoint->x - static_cast<float>(halfWidth),
                 spawnPoint->y - static_cast<float>(halfHeight)};
    }
    ShowRewardBurst(PopUpSpace::Screen, point, count, destination, templateIndex);
}

// Unlike the screen form, the projected point is handed on in plain screen pixels, not shifted to
// the centre; the World space value tells the reward machine which of the two it gets. Changing
// either side alone would misplace the icons.
void EffectsManager::ShowRewardBurstWorldSpace(int count, std::optional<Vector3> spawnPoint,
                                               std::optional<Vector2> destination,
                                               int templateIndex) {
    Vector2 point{0, 0};
    if (spawnPoint) {
        Camera* camera = MainCamera();
        // The camera matters only when there is a point to project, so a burst without a spawn
        // point still goes ahead without one.
        if (!camera) {
            GetWorld().GetLog().Error(
                "EffectsManager: no main camera to place a world-space reward burst; no icons "
                "are shown");
            return;
        }
        const Vector3 projected = camera->WorldToScreenPoint(*spawnPoint);
        point = {projected.x, projected.y};
    }
    ShowRewardBurst(PopUpSpace::World, point, count, destination, templateIndex);
}

// Both burst forms end here, with the point already converted. A missing reward machine drops the
// burst without a log entry.
void EffectsManager::ShowRewardBurst(PopUpSpace space, Vector2 spawnPoint, int count,
                                     std::optional<Vector2> destination, int templateIndex) {
    const Ref<RewardEntityComponents> rewardTemplate =
        TryGetPopUpTemplate(templateIndex, rewardMachineOptions);
    RewardMachine* machine = RewardMachine::Instance();
    if (!machine) return;
    machine->ShowRewardBurst(space, rewardTemplate, spawnPoint, count, destination);
}

// Three outcomes: no usable template logs a warning, a template without a pool gets a plain new
// copy, and otherwise a pooled copy plays. Finished copies are collected before one is taken, so
// that a copy that has just played out can serve this call.
void EffectsManager::PlayConfetti(ConfettiType type) {
    const auto found = confettiTemplateByConfettiType.find(static_cast<int>(type));
    // A type that was never listed and a listed one whose template is unset or gone both become
    // null, so one check covers them.
    GameObject* confettiTemplate =
        found == confettiTemplateByConfettiType.end() ? nullptr : found->second.Get();
    if (!confettiTemplate) {
        GetWorld().GetLog().Warning("EffectsManager: no confetti template for " + NameOf(type) +
                                    "; nothing is played");
        return;
    }
    const auto copies = confettiCopies_.find(static_cast<int>(type));
    if (copies == confettiCopies_.end()) {
        // This copy is not tracked in any list and keeps the template's own stop action.
        Instantiate(*confettiTemplate);
        return;
    }
    ConfettiCopies& c = *copies->second;
    // The copies that played out (switched off by their particle system) go back first.
    std::erase_if(c.playing, [&c](const Ref<GameObject>& ref) {
        GameObject* copy = ref.Get();
        // A copy that is gone or about to be destroyed is only forgotten; handing it back would
        // let the pool give out a dying object.
        if (!copy || copy->IsDestroyRequested()) return true;
        // Being switched off is the sole sign that a copy has finished, so one that is still
        // active stays in the list. Code that switches a playing copy off would hand it back
        // early.
        if (copy->ActiveSelf()) return false;
        c.pool.Release(*copy);
        return true;
    });
    GameObject* copy = c.pool.Take(nullptr);
    if (!copy) return;
    // Switched off when it has played out, to be used again, where the template destroys it.
    if (auto* particles = copy->GetComponent<ParticleSystem>();
        particles && particles->StopAction() == ParticleStopAction::Destroy)
        particles->SetStopAction(ParticleStopAction::Disable);
    // Remembered so that a later call can find it switched off and release it; a copy left out
    // here would never return to the pool.
    c.playing.emplace_back(copy);
}

DUORUN_REGISTER_COMPONENT(EffectsManager)

}  // namespace duorun
