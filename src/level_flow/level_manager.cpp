/*
 * Runs a level through its states, raising events along the way, and keeps the level number
 * through the tracker. The usual path is Initialize, StartLevel, WinLevel or LoseLevel, then
 * CompleteLevel, which readies the next round. The flag shouldCompleteLevelOnLevelComplete links
 * these steps: a win or GoToNextLevel(false) can set it, and CompleteLevel or the quit hook turns
 * it into one advance.
 */
#include "level_flow/level_manager.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

#include <cstdint>

namespace duorun {
namespace {

struct PreloadingFlag {
    bool pause = false;
};

// a + b with 32-bit two's-complement wrapping, free of signed overflow.
int WrappingAdd(int a, int b) {
    // 2147483647 + 1 gives 2147483648 unsigned, which reads back as -2147483648.
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace

bool LevelManager::PauseInitialisationDueToPreloading() {
    World* world = World::Current();
    return world && world->Get<PreloadingFlag>().pause;
}

void LevelManager::SetPauseInitialisationDueToPreloading(bool pause) {
    World::Current()->Get<PreloadingFlag>().pause = pause;
}

void LevelManager::OnCreate() {
    BehaviourSingleton<LevelManager>::OnCreate();
    levelTracker_.Initialize();
}

void LevelManager::OnStart() {
    GetWorld().GetTime().SetTargetFrameRate(_DEFAULT_TARGET_FRAME_RATE);
    if (!PauseInitialisationDueToPreloading()) Initialize();
}

void LevelManager::OnQuit() {
    // Quitting on the win screen still counts the win. Unlike the base's quit hook, this
    // does not mark the type as shutting down.
    if (shouldCompleteLevelOnLevelComplete) GoToNextLevelImmediate();
}

// The new state is stored before the event, so handlers that ask LevelState() already see it.
void LevelManager::SetLevelState(LevelStateType state) {
    const LevelStateType old = m_levelState;
    m_levelState = state;
    if (old != state) OnLevelStateChanged.Raise(state);
}

void LevelManager::Initialize() {
    SetLevelState(LevelStateType::NotPlaying);
    OnLevelInit.Raise();
}

// Handlers of both events still see NotPlaying, so a WinLevel called from one of them is ignored.
void LevelManager::StartLevel() {
    if (m_levelState != LevelStateType::NotPlaying) return;
    OnLevelAwake.Raise();
    OnLevelStart.Raise();
    SetLevelState(LevelStateType::Playing);
}

void LevelManager::PauseLevel() {
    OnLevelPause.Raise();
    SetLevelState(LevelStateType::Paused);
}

void LevelManager::ResumeLevel() {
    OnLevelResume.Raise();
    SetLevelState(LevelStateType::Playing);
}

void LevelManager::WinLevel() {
    if (m_levelState != LevelStateType::Playing) return;
    SetLevelState(LevelStateType::Won);
    if (GoToNextLevelOnLevelWin) shouldCompleteLevelOnLevelComplete = true;
    OnLevelWin.Raise();
}

void LevelManager::LoseLevel() {
    if (m_levelState != LevelStateType::Playing) return;
    // Also cancels an advance scheduled earlier by GoToNextLevel(false).
    shouldCompleteLevelOnLevelComplete = false;
    SetLevelState(LevelStateType::Lost);
    OnLevelLose.Raise();
}

// The order matters: OnLevelComplete handlers need the final state, and OnLevelInit handlers need
// the new number. After a win on level 4 with an advance pending they see Won and 4, then
// NotPlaying and 5; after a loss the number stays 4.
void LevelManager::CompleteLevel() {
    OnLevelComplete.Raise();
    SetLevelState(LevelStateType::NotPlaying);
    if (shouldCompleteLevelOnLevelComplete) GoToNextLevelImmediate();
    OnLevelInit.Raise();
}

// CompleteLevel leaves the state at NotPlaying, which StartLevel requires. A pending advance is
// applied too, so restarting a won level 4 then starts level 5.
void LevelManager::RestartLevel() {
    CompleteLevel();
    StartLevel();
}

void LevelManager::GoToNextLevelImmediate() {
    // The level number is a 32-bit integer that wraps as the game's does; past the largest
    // level the wrapped number is below 1 and the tracker refuses it.
    levelTracker_.SetLevel(WrappingAdd(levelTracker_.Level(), 1));
    // Cleared so that a later CompleteLevel does not advance a second time, taking 4 to 6.
    shouldCompleteLevelOnLevelComplete = false;
}

void LevelManager::GoToNextLevel(bool immediate) {
    if (immediate) {
        GoToNextLevelImmediate();
    } else {
        shouldCompleteLevelOnLevelComplete = true;
    }
}

// From level 1 this asks for 0, which the tracker refuses, but a pending advance is still
// cancelled.
void LevelManager::GoToPreviousLevelImmediate() {
    levelTracker_.SetLevel(WrappingAdd(levelTracker_.Level(), -1));
    shouldCompleteLevelOnLevelComplete = false;
}

void LevelManager::GoToLevelImmediate(int level) {
    levelTracker_.SetLevel(level);
    shouldCompleteLevelOnLevelComplete = false;
}

void LevelManager::Reflect(Fields& f) {
    f("GoToNextLevelOnLevelWin", GoToNextLevelOnLevelWin);
}

const char* ToString(LevelManager::LevelStateType state) {
    switch (state) {
        case LevelManager::LevelStateType::Playing:
            return "Playing";
        case LevelManager::LevelStateType::Paused:
            return "Paused";
        case LevelManager::LevelStateType::Won:
            return "Won";
        case LevelManager::LevelStateType::Lost:
            return "Lost";
        case LevelManager::LevelStateType::NotPlaying:
            return "NotPlaying";
    }
    // Reached only by a value outside the enum.
    return "?";
}

DUORUN_REGISTER_COMPONENT(LevelManager)

}  // namespace duorun
