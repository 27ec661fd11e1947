/*
 * Turns level state changes and label edits into time-stamped lines for the sink. AfterStep looks
 * for the level manager and the UI controller until each is found, then compares the watched
 * labels with the text last seen. Screen changes come separately, through the callback it
 * registers on the manager, and both paths end in Say. The callback captures this, so the
 * destructor has to remove it.
 */
#include "game/ui_narrator.h"

#include <cstdio>

#include "host/core/game_object.h"
#include "host/core/world.h"
#include "host/ui/text_label.h"
#include "level_flow/level_manager.h"
#include "ui/ui_state_controller.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

constexpr const char* kScreenNames[] = {"ready to play", "playing", "win", "lose"};

}  // namespace

UiNarrator::UiNarrator(World& world, Sink sink) : world_(world), sink_(std::move(sink)) {}

UiNarrator::~UiNarrator() {
    Unsubscribe();
}

void UiNarrator::Unsubscribe() {
    if (LevelManager* levels = levels_.Get()) levels->OnLevelStateChanged.Remove(this);
    levels_.Reset();
}

void UiNarrator::Say(const std::string& line) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%7.2fs] ui: ", world_.GetTime().TimeSinceStart());
    sink_(stamp + line);
}

void UiNarrator::AfterStep() {
    if (!levels_) {
        if (LevelManager* levels = LevelManager::Instance()) {
            levels_ = levels;
            // Added after the controller, so the screen has been applied when this runs.
            levels->OnLevelStateChanged.Add(
                this, [this](State state) { OnScreenChange(static_cast<int>(state)); });
        }
    }
    if (!controller_) {
        UIStateController* controller = UIStateController::Instance();
        // Without a controller there are no labels to compare yet, so the rest of the step is
        // skipped.
        if (!controller) return;
        controller_ = controller;
        for (TextLabel* label :
             controller->GetGameObject().GetComponentsInChildren<TextLabel>(true))
            labels_.push_back({label, label->Text()});
    }
    for (Watched& w : labels_) {
        const TextLabel* label = w.label.Get();
        if (!label || label->Text() == w.text) continue;
        // Remembered before it is told, so one edit gives one line; several edits within a step
        // give only the last text.
        w.text = label->Text();
        Say(label->Name() + " = \"" + w.text + "\"");
    }
}

// The header only forward-declares LevelManager and cannot name its nested enum, so the state
// crosses as an int and is cast back here.
void UiNarrator::OnScreenChange(int state) {
    const UIStateController* controller = UIStateController::Instance();
    std::string line = std::string("screen for ") + ToString(static_cast<State>(state)) + ":";
    bool any = false;
    if (controller) {
        const auto& screens = controller->UIStates();
        for (std::size_t i = 0; i < screens.size(); ++i) {
            if (screens[i].LevelStateType != static_cast<State>(state)) continue;
            // Two matching screens read like " win (A, B); lose (C)"; a screen without live groups
            // keeps its empty brackets.
            line += std::string(any ? ";" : "") + " " + kScreenNames[i] + " (";
            bool first = true;
            for (const Ref<CanvasGroup>& group : screens[i].activeCanvasGroups) {
                if (!group) continue;
                line += (first ? "" : ", ") + group->Name();
                first = false;
            }
            line += ")";
            any = true;
        }
    }
    if (!any) line += " none";
    Say(line);
}

}  // namespace duorun
