// LevelManager: the level state machine that every other subsystem listens to.
#pragma once

#include <cstdint>

#include "host/core/event.h"
#include "host/core/reflect.h"
#include "level_flow/behaviour_singleton.h"
#include "level_flow/level_tracker.h"

namespace duorun {

class LevelManager : public BehaviourSingleton<LevelManager> {
public:
    enum class LevelStateType : std::int32_t {
        Playing = 0,
        Paused = 1,
        Won = 2,
        Lost = 3,
        NotPlaying = 4,
    };
    friend constexpr auto EnumNames(LevelStateType) {
        return std::to_array<EnumEntry<LevelStateType>>(
            {{"Playing", LevelStateType::Playing},
             {"Paused", LevelStateType::Paused},
             {"Won", LevelStateType::Won},
             {"Lost", LevelStateType::Lost},
             {"NotPlaying", LevelStateType::NotPlaying}});
    }

    static constexpr int _DEFAULT_TARGET_FRAME_RATE = 60;

    // Set by the preloader before it loads the game scene; while set, the manager does not
    // initialise itself before its first frame. Never reset. Kept once per world.
    static bool PauseInitialisationDueToPreloading();
    static void SetPauseInitialisationDueToPreloading(bool pause);

    // Set in the editor: whether a win schedules the advance to the next level.
    bool GoToNextLevelOnLevelWin = true;

    // Raised with the new state on every change of state.
    Event<LevelStateType> OnLevelStateChanged;
    Event<> OnLevelInit;
    Event<> OnLevelAwake;
    Event<> OnLevelStart;
    Event<> OnLevelPause;
    Event<> OnLevelResume;
    Event<> OnLevelWin;
    Event<> OnLevelLose;
    Event<> OnLevelComplete;

    duorun::LevelTracker& LevelTracker() { return levelTracker_; }
    int Level() const { return levelTracker_.Level(); }
    void SetLevel(int level) { levelTracker_.SetLevel(level); }
    Event<>& OnLevelChange() { return levelTracker_.OnLevelChange; }
    float Progress() const { return levelTracker_.Progress(); }
    void SetProgress(float progress) { levelTracker_.SetProgress(progress); }
    Event<>& OnProgressChange() { return levelTracker_.OnProgressChange; }
    LevelStateType LevelState() const { return m_levelState; }
    // Whether the next CompleteLevel (or the quit) advances the level.
    bool AdvancePending() const { return shouldCompleteLevelOnLevelComplete; }

    void Initialize();
    void StartLevel();
    void PauseLevel();
    void ResumeLevel();
    void WinLevel();
    void LoseLevel();
    void CompleteLevel();
    void RestartLevel();
    void GoToNextLevelImmediate();
    void GoToNextLevel(bool immediate);
    void GoToPreviousLevelImmediate();
    void GoToLevelImmediate(int level);
    void UpdateProgress(float progress) { SetProgress(progress); }

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnQuit() override;

private:
    void SetLevelState(LevelStateType state);

    duorun::LevelTracker levelTracker_;
    bool shouldCompleteLevelOnLevelComplete = false;
    LevelStateType m_levelState = LevelStateType::Playing;
};

const char* ToString(LevelManager::LevelStateType state);

}  // namespace duorun
