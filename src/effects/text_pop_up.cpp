/*
 * Plays one floating text from start to end. Show checks the label, writes the text, then starts
 * the move, the scale, the fade and the delayed destruction side by side; none of them waits for
 * another. The tween runner drives all but the fade, which is a routine on this component. The
 * settings are only read, since other pop-ups may share them.
 */
#include "effects/text_pop_up.h"

#include <string>

#include "effects/effects_manager.h"
#include "host/content/type_registry.h"
#include "host/core/game_object.h"
#include "host/core/reflect.h"
#include "host/core/transform.h"
#include "host/core/world.h"
#include "host/tween/runner.h"

namespace duorun {

void TextPopUp::Reflect(Fields& f) {
    f("textField", textField);
    f("settings", settings);
}

void TextPopUp::OnCreate() {
    textField = GetGameObject().GetComponent<TextLabel>();
}

// Without a label this skips the colour and still calls the other Show, which logs the error and
// removes the object.
void TextPopUp::Show(std::string_view text, const Color& color) {
    if (TextLabel* label = textField.Get()) label->SetColor(color);
    Show(text);
}

void TextPopUp::Show(std::string_view text) {
    World& world = GetWorld();
    TextLabel* label = textField.Get();
    if (!label) {
        // Without a label there is nothing to show; the object goes rather than linger.
        world.GetLog().Error("TextPopUp on \"" + GetGameObject().Name() +
                             "\" has no text label; the pop-up is removed");
        world.Destroy(&GetGameObject());
        return;
    }
    // A template without settings still behaves like a pop-up, with the default settings.
    const TextPopUpSettings fallback;
    // May refer to the local fallback, which dies when Show returns, so what runs later gets its
    // values by copy and keeps no reference to the settings.
    const TextPopUpSettings& s = settings ? *settings : fallback;
    if (!settings) {
        world.GetLog().Warning("TextPopUp on \"" + GetGameObject().Name() +
                               "\" has no settings; the default settings are used");
    }

    label->SetText(std::string(text));
    Transform& transform = GetTransform();
    // Comes before the rise, whose end is computed from the shifted position: from y 0, an offset
    // of 20 and a distance of 500 end at 520.
    transform.SetLocalPosition(transform.LocalPosition() + s._localOffset);

    TweenRunner& tweens = TweenRunner::Current();
    if (s.applyMoveUp) {
        tweens.LocalMove(transform, transform.LocalPosition() + Vector3(0, s.UpDistance, 0),
                         s.MoveUpDuration, false);
    }
    Transform& labelTransform = label->GetTransform();
    switch (s.scaleType) {
        case TextPopUpSettings::ScaleType::Linear:
            tweens.Scale(labelTransform, s.LinearScaleFactor, s.ScaleDuration);
            break;
        case TextPopUpSettings::ScaleType::Punch:
            tweens.PunchScale(labelTransform, Vector3(s.PunchScaleFactor), s.ScaleDuration,
                              s.PunchVibrationsCount, 1.0f);
            break;
        case TextPopUpSettings::ScaleType::None:
            break;
    }
    if (s.applyFade) StartRoutine(Fade(s.FadeDuration));

    const Ref<GameObject> self(&GetGameObject());
    World* owner = &world;
    // Nothing ties this delay to the fade's length. With the default settings the label is
    // transparent at 2.25 s and the object goes at 2.5 s; a shorter delay would cut the fade off.
    tweens.DelayedCall(s.DestroyAfterSeconds, [owner, self] { owner->Destroy(self); })
        .BindTo(self.Get());
}

// Time left over duration is the curve's input: 0.5 s into a 2 s fade it is 1.5 / 2 = 0.75. A
// duration of 0 or less skips the loop, and with it the division.
Routine TextPopUp::Fade(float duration) {
    float t = duration;
    while (t > 0.0f) {
        // Looked up on every step: the curve belongs to the effects manager, which may go.
        const EffectsManager* effects = EffectsManager::Instance();
        if (TextLabel* label = textField.Get(); label && effects) {
            label->SetAlpha(effects->GetTextPopUpOptions().FadeOutCurve().Evaluate(t / duration));
        }
        t -= GetWorld().GetTime().DeltaTime();
        co_await NextFrame();
    }
    // The last sample is taken above 0 and the curve need not end at 0, so the end value is set
    // outright.
    if (TextLabel* label = textField.Get()) label->SetAlpha(0.0f);
}

DUORUN_REGISTER_COMPONENT(TextPopUp)

}  // namespace duorun
