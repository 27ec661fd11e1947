// SettingsScreen: the player's switches for sound, music and vibration, opened from the start
// screen by its settings button. Each switch is stored in the preferences and applied at once
// (effects/feedback_settings.h); its label reads "SOUND: ON" or "SOUND: OFF".
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "host/ui/canvas_group.h"
#include "host/ui/text_label.h"
#include "level_flow/level_manager.h"

namespace duorun {

class SettingsScreen : public Behaviour {
public:
    // The settings panel, shown while open. Set in content.
    Ref<CanvasGroup> group;
    // the button that opens the panel, shown only on the start screen / absent: none
    Ref<CanvasGroup> openButton;
    // the switches' labels / absent: not shown
    Ref<TextLabel> soundLabel;
    Ref<TextLabel> musicLabel;
    Ref<TextLabel> vibrationLabel;
    // seconds of real time that the panel fades in and out over
    float fadeDuration = 0.2f;

    bool IsOpen() const { return open_; }

    // Bound in content to the buttons.
    void Open();
    void Close();
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();

    void Reflect(Fields& fields) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleStateChanged(LevelManager::LevelStateType state);
    void Toggle(const std::string& key);
    void ShowLabels();

    bool open_ = false;
};

}  // namespace duorun
