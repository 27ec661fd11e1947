/*
 * Runs session, optional bot and narrator as one unit. The session is built first because the
 * narrator subscribes to managers that loading the game creates, and the narrator looks last so
 * that it tells the finished frame.
 */
#include "game/narrated_play.h"

#include <cstdio>
#include <string>

#include "host/core/world.h"

namespace duorun {

NarratedPlay::NarratedPlay(World& world, const GameSession::Options& options,
                           std::optional<RunnerBot::Skill> bot)
    : world_(world), session_(std::make_unique<GameSession>(world, options)) {
    if (bot) bot_ = std::make_unique<RunnerBot>(world, RunnerBot::Options::For(*bot));
    narrator_ = std::make_unique<PlayNarrator>(
        world, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
}

void NarratedPlay::Step(float frame) {
    if (bot_) bot_->BeforeStep();
    world_.Step(frame);
    narrator_->AfterStep();
}

}  // namespace duorun
