// NarratedPlay: the game as a drawn face plays it: the session, the bot when one plays in the
// player's place, and the narrator telling what happens on standard output. Step runs one
// frame of all three, in that order.
#pragma once

#include <memory>
#include <optional>

#include "game/game_session.h"
#include "game/play_narrator.h"
#include "game/runner_bot.h"

namespace duorun {

class World;

class NarratedPlay {
public:
    NarratedPlay(World& world, const GameSession::Options& options,
                 std::optional<RunnerBot::Skill> bot);

    GameSession& Session() { return *session_; }
    // A bot plays: the player's own input is not listened to.
    bool BotPlays() const { return bot_ != nullptr; }
    // The bot / null when the person plays.
    RunnerBot* Bot() const { return bot_.get(); }

    void Step(float frame);

private:
    void Listen();

    World& world_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<RunnerBot> bot_;
    // tells the story / null until the game scene is there
    std::unique_ptr<PlayNarrator> narrator_;
};

}  // namespace duorun
