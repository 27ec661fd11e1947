/*
 * Keeps the panel, the open button and the three switch labels in step with the open_ flag, the
 * level state and the stored settings. Level state changes arrive through a subscription held from
 * OnEnable to OnDisable, and any state but NotPlaying hides the button and closes an open panel. A
 * switch press writes the flipped setting, then ShowLabels reads all three back, so the labels
 * hold no state of their own.
 */
#include "ui/settings_screen.h"

#include "effects/feedback_settings.h"
#include "host/content/type_registry.h"
#include "host/core/reflect.h"
#include "host/core/world.h"
#include "ui/overlay_group.h"

namespace duorun {
namespace {

void Show(TextLabel* label, const char* what, bool on) {
    if (!label) return;
    std::string text = std::string(what) + (on ? ": ON" : ": OFF");
    // Compared first, so a refresh that changes nothing does not set the text again.
    if (label->Text() != text) label->SetText(std::move(text));
}

}  // namespace

void SettingsScreen::Reflect(Fields& f) {
    f("group", group);
    f("openButton", openButton);
    f("soundLabel", soundLabel);
    f("musicLabel", musicLabel);
    f("vibrationLabel", vibrationLabel);
    f("fadeDuration", fadeDuration);
}

void SettingsScreen::OnEnable() {
    ShowLabels();
    if (CanvasGroup* g = group.Get()) ShowOverlay(*g, false, 0.0f);
    // Cleared before HandleStateChanged runs below: a leftover true would keep the open button
    // hidden while the panel is closed.
    open_ = false;
    if (LevelManager* levels = LevelManager::Instance()) {
        levels->OnLevelStateChanged.Add(this, &SettingsScreen::HandleStateChanged);
        // Applies the present state by hand, so the button is right before any change is reported.
        HandleStateChanged(levels->LevelState());
    }
}

void SettingsScreen::OnDisable() {
    if (LevelManager* levels = LevelManager::Instance())
        levels->OnLevelStateChanged.Remove(this, &SettingsScreen::HandleStateChanged);
}

void SettingsScreen::HandleStateChanged(LevelManager::LevelStateType state) {
    const bool ready = state == LevelManager::LevelStateType::NotPlaying;
    if (CanvasGroup* button = openButton.Get()) ShowOverlay(*button, ready && !open_, fadeDuration);
    if (!ready && open_) Close();
}

void SettingsScreen::Open() {
    // A second press while open returns here and does not start the fades again.
    if (open_) return;
    open_ = true;
    ShowLabels();
    if (CanvasGroup* g = group.Get()) ShowOverlay(*g, true, fadeDuration);
    if (CanvasGroup* button = openButton.Get()) ShowOverlay(*button, false, fadeDuration);
}

void SettingsScreen::Close() {
    if (!open_) return;
    // The button comes back only in NotPlaying. When HandleStateChanged closes the panel because a
    // level began, the test below keeps the button hidden, as it does without a level manager.
    open_ = false;
    if (CanvasGroup* g = group.Get()) ShowOverlay(*g, false, fadeDuration);
    const LevelManager* levels = LevelManager::Instance();
    if (CanvasGroup* button = openButton.Get())
        ShowOverlay(*button,
                    levels && levels->LevelState() == LevelManager::LevelStateType::NotPlaying,
                    fadeDuration);
}

void SettingsScreen::ToggleSound() {
    Toggle(FeedbackSettings::SOUND_KEY);
}
void SettingsScreen::ToggleMusic() {
    Toggle(FeedbackSettings::MUSIC_KEY);
}
void SettingsScreen::ToggleVibration() {
    Toggle(FeedbackSettings::VIBRATION_KEY);
}

void SettingsScreen::Toggle(const std::string& key) {
    FeedbackSettings::Set(GetWorld(), key, !FeedbackSettings::IsOn(GetWorld(), key));
    ShowLabels();
}

void SettingsScreen::ShowLabels() {
    World& world = GetWorld();
    Show(soundLabel.Get(), "SOUND", FeedbackSettings::IsOn(world, FeedbackSettings::SOUND_KEY));
    Show(musicLabel.Get(), "MUSIC", FeedbackSettings::IsOn(world, FeedbackSettings::MUSIC_KEY));
    Show(vibrationLabel.Get(), "VIBRATION",
         FeedbackSettings::IsOn(world, FeedbackSettings::VIBRATION_KEY));
}

DUORUN_REGISTER_COMPONENT(SettingsScreen,
                          .Method<&SettingsScreen::Open>("Open")
                              .Method<&SettingsScreen::Close>("Close")
                              .Method<&SettingsScreen::ToggleSound>("ToggleSound")
                              .Method<&SettingsScreen::ToggleMusic>("ToggleMusic")
                              .Method<&SettingsScreen::ToggleVibration>("ToggleVibration"))

}  // namespace duorun
