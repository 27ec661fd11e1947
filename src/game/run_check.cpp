/*
 * Names the first thing that would keep a level from ending, and words the state of a level left
 * unfinished. The checks go from the runner to its settings, its speed and then the two delays, so
 * a message about one means the earlier ones passed.
 */
#include "game/run_check.h"

#include <cmath>
#include <cstdio>

#include "host/core/world.h"
#include "level_flow/game_settings.h"
#include "level_flow/game_settings_provider.h"
#include "level_flow/level_manager.h"
#include "runner/player_behaviour.h"

namespace duorun {

namespace {

// %g drops trailing zeros: 0.5 reads "0.5", where std::to_string would give "0.500000".
std::string Seconds(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

std::string WhyLevelCannotFinish(World& world, double secondsPerLevel) {
    if (!world.FindFirstObjectOfType<PlayerBehaviour>())
        return "no level was made, so there is no runner: the game scene has no level spawner "
               "that makes one";
    const GameSettingsProvider* provider = GameSettingsProvider::Instance();
    const std::shared_ptr<GameSettings> settings =
        provider ? provider->GetSettingsExplicit<GameSettings>() : nullptr;
    if (!settings) return "the runner has no GameSettings, so it never moves";
    // Written as a negated test so that a NaN speed is refused along with 0 and below.
    if (!(settings->SplineSpeed > 0))
        return "the runner's speed GameSettings.SplineSpeed is " + Seconds(settings->SplineSpeed) +
               ", so it never reaches the finish";
    const struct {
        const char* name;
        float seconds;
    } delays[] = {{"WinLevelDelay", settings->WinLevelDelay},
                  {"LoseLevelDelay", settings->LoseLevelDelay}};
    // A delay equal to the level's time is refused too: 60 against 60 fails the test. The win
    // delay comes first, so it alone is named when both are too long.
    for (const auto& delay : delays)
        if (!(delay.seconds < secondsPerLevel))
            return std::string("the delay GameSettings.") + delay.name + " of " +
                   Seconds(delay.seconds) + " s outlasts a whole level (" +
                   Seconds(static_cast<float>(secondsPerLevel)) + " s)";
    return {};
}

std::string DescribeUnfinishedLevel() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return "no level manager";
    return "level " + std::to_string(levels->Level()) + " still " + ToString(levels->LevelState());
}

}  // namespace duorun
