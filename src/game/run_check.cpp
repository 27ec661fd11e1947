/*
 * Looks for a reason why play cannot end or cannot go on and returns it as a sentence, an empty
 * string meaning that none was found. The two checks that take a level's length share one test of
 * the runner and its settings, then weigh delays against that length; the endless one goes on to
 * the track and its generators. The other functions read a run already under way. Tests go from
 * the most basic up and stop at the first failure, so later ones rely on what earlier ones
 * established.
 */
#include "game/run_check.h"

#include <cmath>
#include <cstdio>

#include "game/endless_track.h"
#include "host/core/world.h"
#include "level_content/default_provider.h"
#include "level_content/endless_generation_manager_modifier.h"
#include "level_content/generation_manager.h"
#include "level_content/level_system.h"
#include "level_flow/game_settings.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"
#include "runner/player_behaviour.h"
#include "runner/spline_follower.h"

namespace duorun {

namespace {

// %g drops trailing zeros, so 2.50 reads "2.5", and its longest output for a float fits the buffer
// easily. Speeds and distances go through here too.
std::string Seconds(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

namespace {

// The runner and its speed: why the level's runner never moves / empty.
std::string WhyRunnerStands(World& world, const GameSettings*& settingsOut,
                            std::shared_ptr<GameSettings>& keep) {
    if (!world.FindFirstObjectOfType<PlayerBehaviour>())
        return "no level was made, so there is no runner: the game scene has no level spawner "
               "that makes one";
    const GameSettingsProvider* provider = GameSettingsProvider::Instance();
    keep = provider ? provider->GetSettingsExplicit<GameSettings>() : nullptr;
    if (!keep) return "the runner has no GameSettings, so it never moves";
    // Written as a negated "greater than" so that a NaN speed is reported along with zero and
    // negative ones.
    if (!(keep->SplineSpeed > 0))
        return "the runner's speed GameSettings.SplineSpeed is " + Seconds(keep->SplineSpeed) +
               ", so it never reaches the finish";
    // Set only on success: a caller may use the pointer only after an empty result, and only while
    // its own keep still holds the settings.
    settingsOut = keep.get();
    return {};
}

// A delay equal to the level's length already counts as outlasting it: with 60 s levels, 60 is
// reported and 59.5 passes. The name goes into the message as it is.
std::string DelayOutlasts(const char* name, float seconds, double secondsPerLevel) {
    if (seconds < secondsPerLevel) return {};
    return std::string("the delay GameSettings.") + name + " of " + Seconds(seconds) +
           " s outlasts a whole level (" + Seconds(static_cast<float>(secondsPerLevel)) + " s)";
}

}  // namespace

std::string WhyLevelCannotFinish(World& world, double secondsPerLevel) {
    const GameSettings* settings = nullptr;
    std::shared_ptr<GameSettings> keep;
    if (std::string why = WhyRunnerStands(world, settings, keep); !why.empty()) return why;
    // If both delays are too long, only this one is named.
    if (std::string why = DelayOutlasts("WinLevelDelay", settings->WinLevelDelay, secondsPerLevel);
        !why.empty())
        return why;
    return DelayOutlasts("LoseLevelDelay", settings->LoseLevelDelay, secondsPerLevel);
}

std::string WhyEndlessRunCannotGoOn(World& world, double secondsPerLevel) {
    const GameSettings* settings = nullptr;
    std::shared_ptr<GameSettings> keep;
    if (std::string why = WhyRunnerStands(world, settings, keep); !why.empty()) return why;
    // a loss replays the run after the lose delay; a win never comes
    if (std::string why =
            DelayOutlasts("LoseLevelDelay", settings->LoseLevelDelay, secondsPerLevel);
        !why.empty())
        return why;
    const PlayerBehaviour* player = world.FindFirstObjectOfType<PlayerBehaviour>();
    const SplineFollower* follower = player ? player->Follower() : nullptr;
    // A missing follower takes this branch too, and its length is then given as 0 units.
    if (!follower || !follower->GetGameObject().GetComponent<EndlessTrack>())
        return "the runner's track has no EndlessTrack, so it ends after " +
               Seconds(follower ? follower->PathExtent() : 0.0f) + " units";
    for (EndlessGenerationManagerModifier* endless :
         world.FindObjectsOfType<EndlessGenerationManagerModifier>()) {
        const std::string on = " on " + endless->GetGameObject().Name();
        const float distance = endless->Distance();
        // Both ends of the range are allowed, and the negated form makes NaN fail.
        if (!(distance >= 0.0f &&
              distance <= EndlessGenerationManagerModifier::_MAX_REASONABLE_DISTANCE))
            return "the look-ahead EndlessGenerationManagerModifier._distance" + on + " is " +
                   Seconds(distance) + ", beyond 0 to " +
                   Seconds(EndlessGenerationManagerModifier::_MAX_REASONABLE_DISTANCE);
        const GenerationManager* manager =
            endless->GetGameObject().GetComponent<GenerationManager>();
        // No manager, no provider and a provider of another type all end as null here, and share
        // one message.
        const auto* provider =
            manager ? dynamic_cast<const DefaultProvider*>(manager->Provider()) : nullptr;
        if (!provider) return "the endless generation" + on + " has no DefaultProvider";
        bool any = false;
        // Entries can be empty references, so the list's size is not enough: three empty entries
        // still count as no piece, while one filled entry will do.
        for (const Ref<GameObject>& piece : provider->Pieces()) any = any || piece;
        if (!any && provider->SpecialPieces().empty())
            return "the piece list of DefaultProvider" + on +
                   " is empty, so the endless run has no piece to lay";
    }
    return {};
}

std::string WhyLevelSceneFailed() {
    const LevelSystem* scenes = LevelSystem::Instance();
    return scenes ? scenes->LoadError() : std::string();
}

// Each missing link on the way from track to runner gives an empty result, so a run is reported
// only when its runner was found and is in the game.
std::string WhyEndlessRunStopped(World& world) {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels || levels->LevelState() != LevelManager::LevelStateType::Playing) return {};
    // The endless run's runner: while the level is in play, it rides its track.
    const EndlessTrack* track = world.FindFirstObjectOfType<EndlessTrack>();
    const SplineFollower* follower =
        track ? track->GetGameObject().GetComponent<SplineFollower>() : nullptr;
    // The runner is reached through the transform this track carries, which ties the answer to
    // that track.
    const Transform* target = follower ? follower->Follower.Get() : nullptr;
    const PlayerBehaviour* player =
        target ? target->GetGameObject().GetComponent<PlayerBehaviour>() : nullptr;
    if (!player || !player->InGame()) return {};
    // Either sign is enough: the runner's object is inactive in the hierarchy, or the follower may
    // no longer carry it.
    if (!player->GetGameObject().ActiveInHierarchy() || !follower->canFollow)
        return "level " + std::to_string(levels->Level()) +
               " is still in play but its runner has left its track";
    return {};
}

// Unlike the checks above, this always returns words, even with no manager.
std::string DescribeUnfinishedLevel() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return "no level manager";
    return "level " + std::to_string(levels->Level()) + " still " + ToString(levels->LevelState());
}

}  // namespace duorun
