#include "game/narrated_play.h"

#include <cstdio>
#include <string>

#include "host/core/world.h"
#include "level_flow/level_manager.h"

namespace duorun {

NarratedPlay::NarratedPlay(World& world, const GameSession::Options& options,
                           std::optional<RunnerBot::Skill> bot)
    : world_(world), session_(std::make_unique<GameSession>(world, options)) {
    if (bot) bot_ = std::make_unique<RunnerBot>(world, RunnerBot::Options::For(*bot));
    if (LevelManager::Instance()) Listen();
}

void NarratedPlay::Listen() {
    narrator_ = std::make_unique<PlayNarrator>(
        world_, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
}

void NarratedPlay::Step(float frame) {
    if (bot_) bot_->BeforeStep();
    world_.Step(frame);
    // Started at the preloader, the game scene comes a few frames in; the story is told from
    // its first prepared level on, as the headless program tells it.
    if (!narrator_ && session_->Ready()) Listen();
    if (narrator_) narrator_->AfterStep();
}

}  // namespace duorun
