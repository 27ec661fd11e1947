// EffectsManager: the one entry point through which gameplay asks for visual feedback:
// floating texts over a world point or at a screen position, bursts of reward icons that fly
// to a counter, confetti, and camera shakes. It holds the pop-up and icon templates, picks
// one by index with a fallback to a default, converts positions between world and screen,
// and hands the work on to the pop-up manager, the reward machine or the camera-shake
// listeners. A missing helper makes the request do nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "effects/camera_impulse_type.h"
#include "effects/camera_shake_callback.h"
#include "effects/pop_up_space.h"
#include "effects/reward_entity_components.h"
#include "effects/text_pop_up.h"
#include "host/content/object_pool.h"
#include "host/core/event.h"
#include "host/core/game_object.h"
#include "host/core/math.h"
#include "host/core/ref.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "host/render/animation_curve.h"
#include "host/render/camera.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

class EffectsManager : public BehaviourSingleton<EffectsManager> {
public:
    enum class ConfettiType : std::int32_t {
        Confetti_1 = 0,
        Confetti_2 = 1,
        Confetti_3 = 2,
        Confetti_4 = 3,
    };
    friend constexpr auto EnumNames(ConfettiType) {
        return std::to_array<EnumEntry<ConfettiType>>({{"Confetti_1", ConfettiType::Confetti_1},
                                                       {"Confetti_2", ConfettiType::Confetti_2},
                                                       {"Confetti_3", ConfettiType::Confetti_3},
                                                       {"Confetti_4", ConfettiType::Confetti_4}});
    }

    // One confetti effect and the type it is played for. Set in the editor.
    struct Confetti {
        EffectsManager::ConfettiType confettiType = EffectsManager::ConfettiType::Confetti_1;
        // the effect's template root / empty when unset
        Ref<GameObject> template_;

        EffectsManager::ConfettiType ConfettiType() const { return confettiType; }
        const Ref<GameObject>& Template() const { return template_; }

        void Reflect(Fields& f) {
            f("confettiType", confettiType);
            f("template", template_);
        }
    };

    // Templates of one kind of effect, chosen by index (see TryGetPopUpTemplate); the base of
    // the two kinds below.
    template <class T>
    struct PopUpOptionsBase {
        // used when no valid custom template is chosen / empty: nothing can be shown
        Ref<T> defaultTemplate;
        // chosen by index; a slot may be empty
        std::vector<Ref<T>> customTemplates;

        void Reflect(Fields& f) {
            f("defaultTemplate", defaultTemplate);
            f("customTemplates", customTemplates);
        }
    };

    struct TextPopUpOptions : PopUpOptionsBase<TextPopUp> {
        // The alpha that every text pop-up's fade samples, at the fraction of the fade still
        // to run (1 down to 0). Until content sets another, a straight line from 0 to 1:
        // the text fades out evenly.
        AnimationCurve fadeOutCurve = AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

        const AnimationCurve& FadeOutCurve() const { return fadeOutCurve; }

        void Reflect(Fields& f) {
            PopUpOptionsBase::Reflect(f);
            f("fadeOutCurve", fadeOutCurve);
        }
    };

    struct RewardMachineOptions : PopUpOptionsBase<RewardEntityComponents> {};

    static constexpr std::string_view kPopUpNotAssignedWarning =
        "Pop up was not assigned in the inspector. Default template will be used";

    // All set in the editor.
    TextPopUpOptions textPopUpOptions;
    RewardMachineOptions rewardMachineOptions;
    // Each confetti type is expected at most once; a repeated type keeps its first entry.
    std::vector<Confetti> confettis;

    // The class-wide camera-shake callback: camera-shake carriers add themselves while
    // enabled. Kept once per world, it outlives any one scene.
    static Event<CameraImpulseType>& _cameraShake() { return CameraShakeCallback::Current(); }

    const TextPopUpOptions& GetTextPopUpOptions() const { return textPopUpOptions; }
    const RewardMachineOptions& GetTRewardmachineoptins() const { return rewardMachineOptions; }
    // The host's main camera, taken on creation; taken again when there was none then (or
    // it has gone since). Null when the host has no main camera.
    Camera* MainCamera();

    // The custom template at `templateIndex`; the default one for an index out of range
    // (negative included), and, with the warning above, for an empty slot.
    template <class T>
    static Ref<T> TryGetPopUpTemplate(int templateIndex, const PopUpOptionsBase<T>& options) {
        if (templateIndex < 0 ||
            static_cast<std::size_t>(templateIndex) >= options.customTemplates.size()) {
            return options.defaultTemplate;
        }
        const Ref<T>& custom = options.customTemplates[static_cast<std::size_t>(templateIndex)];
        if (custom) return custom;
        World::Current()->GetLog().Warning(kPopUpNotAssignedWarning);
        return options.defaultTemplate;
    }

    // Floating texts. Screen positions are anchored positions in the pop-up container;
    // without one the text shows at (0, 0). The colour, when given, replaces the template's.
    void ShowTextScreenSpace(std::string_view text, int popUpTemplateIndex = -1);
    void ShowTextScreenSpace(std::string_view text, const Color& color,
                             int popUpTemplateIndex = -1);
    void ShowTextScreenSpace(std::string_view text, Vector2 position, int popUpTemplateIndex = -1);
    void ShowTextScreenSpace(std::string_view text, const Color& color, Vector2 position,
                             int popUpTemplateIndex = -1);
    void ShowTextWorldSpace(std::string_view text, Vector3 worldposition,
                            int popUpTemplateIndex = -1);
    void ShowTextWorldSpace(std::string_view text, Vector3 worldposition, const Color& color,
                            int popUpTemplateIndex = -1);

    // Raises the camera-shake callback with the strength, if anyone listens.
    void ShakeCamera(CameraImpulseType impulseType = CameraImpulseType::Medium);

    // A burst of `count` reward icons. The spawn point is in screen pixels from the
    // bottom-left corner and handed on relative to the screen centre; without one the icons
    // start at (0, 0) of the icon container. The destination is passed along unused: icons
    // always fly to the reward machine's target.
    void ShowRewardBurstScreenSpace(int count = 1, std::optional<Vector2> spawnPoint = {},
                                    std::optional<Vector2> destination = {},
                                    int templateIndex = -1);
    // The same from a world point, which the main camera projects to screen pixels; without
    // one the icons start at (0, 0) and nothing is projected.
    void ShowRewardBurstWorldSpace(int count = 1, std::optional<Vector3> spawnPoint = {},
                                   std::optional<Vector2> destination = {}, int templateIndex = -1);

    // Plays the confetti of that type at its template's own placement, at the active scene's
    // root: a copy that starts as a new one would (its skin setters apply the theme when they
    // start), made when the manager was created and used again once it has played out (its
    // particle system switches it off instead of destroying it). A type without confetti logs
    // a warning and plays nothing.
    void PlayConfetti(ConfettiType type);

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;

private:
    void ShowText(PopUpSpace space, std::string_view text, Vector3 position,
                  std::optional<Color> color, int popUpTemplateIndex);
    void ShowRewardBurst(PopUpSpace space, Vector2 spawnPoint, int count,
                         std::optional<Vector2> destination, int templateIndex);

    // Filled from `confettis` on creation, keyed by the ConfettiType's integer value.
    std::map<int, Ref<GameObject>> confettiTemplateByConfettiType;
    // The host's main camera / empty when it had none.
    Ref<Camera> mainCamera;
    // The copies of one confetti template and those of them that play.
    struct ConfettiCopies {
        ObjectPool pool;
        std::vector<Ref<GameObject>> playing;
    };
    // keyed as confettiTemplateByConfettiType
    std::map<int, std::unique_ptr<ConfettiCopies>> confettiCopies_;
};

}  // namespace duorun
