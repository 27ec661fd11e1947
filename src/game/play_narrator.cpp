/*
 * Turns a running level into time-stamped lines of text, drawing on two sources. Level and score
 * events arrive through listeners that the constructor registers and the destructor removes, while
 * broken obstacles and finish blocks are found by polling in AfterStep. Both paths count into
 * tally_ and end in Say, which hands the line to the sink. The told flags run parallel to the
 * lists in contents_, so Watch has to rebuild them when those lists are gathered anew.
 */
#include "game/play_narrator.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "host/core/world.h"
#include "host/render/fracture.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"
#include "runner/finish_multiplier_component.h"
#include "runner/obstacle_behaviour.h"
#include "runner/player_behaviour.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// An object with no MeshFracture counts as whole, so it is not told.
bool Shattered(const GameObject& object) {
    const MeshFracture* fracture = object.GetComponent<MeshFracture>();
    return fracture && fracture->IsBroken();
}

const char* ColourName(ColorPartType type) {
    return type == ColorPartType::Green ? "green" : "yellow";
}

}  // namespace

// Without a LevelManager no listener is registered, not even the one for the score, and the
// narrator tells just what AfterStep sees.
PlayNarrator::PlayNarrator(World& world, Sink sink) : world_(world), sink_(std::move(sink)) {
    line_.reserve(kLineLength);
    LevelManager* manager = LevelManager::Instance();
    if (!manager) return;
    manager->OnLevelStateChanged.Add(this,
                                     [this](State s) { HandleStateChanged(static_cast<int>(s)); });
    manager->OnLevelComplete.Add(this, &PlayNarrator::HandleComplete);
    manager->OnLevelInit.Add(
        this, [this] { Say("level %d prepared", LevelManager::Instance()->Level()); });
    // Clearing at the start leaves the last level's tally readable through Current until the next
    // one begins. With lastScore_ at 0, a first score of 1 is taken as a pick-up.
    manager->OnLevelStart.Add(this, [this] {
        tally_ = {};
        lastScore_ = 0;
        Say("level started");
    });
    if (ScoreManager* score = ScoreManager::Instance())
        score->OnScoreChange.Add(this, &PlayNarrator::HandleScoreChange);
}

PlayNarrator::~PlayNarrator() {
    // The listeners point at this object, so they must go before it does. The managers are looked
    // up again because either may be gone by now.
    if (LevelManager* manager = LevelManager::Instance()) {
        manager->OnLevelStateChanged.Remove(this);
        manager->OnLevelComplete.Remove(this, &PlayNarrator::HandleComplete);
        manager->OnLevelInit.Remove(this);
        manager->OnLevelStart.Remove(this);
    }
    if (ScoreManager* score = ScoreManager::Instance())
        score->OnScoreChange.Remove(this, &PlayNarrator::HandleScoreChange);
}

void PlayNarrator::Say(const char* format, ...) {
    // Written into a kept line, so that telling allocates nothing.
    char text[kLineLength];
    // snprintf returns the length it wanted, so the stamp is checked before it serves as an
    // offset. At 12.34 seconds it takes 11 characters, leaving 149 bytes for the message and its
    // terminator; a longer message is cut.
    const int stamp =
        std::snprintf(text, sizeof text, "[%7.2fs] ", world_.GetTime().TimeSinceStart());
    std::va_list args;
    va_start(args, format);
    if (stamp > 0 && static_cast<std::size_t>(stamp) < sizeof text)
        std::vsnprintf(text + stamp, sizeof text - static_cast<std::size_t>(stamp), format, args);
    va_end(args);
    line_.assign(text);
    // The sink gets a reference to line_, which the next Say overwrites, so a sink that keeps the
    // text must copy it.
    sink_(line_);
}

void PlayNarrator::Watch() {
    const auto& obstacles = contents_.Obstacles();
    obstacleTold_.assign(obstacles.size(), false);
    // An obstacle told before is told still while it is broken; a whole one is new (a piece
    // used again after its pool took it back).
    stillTold_.clear();
    // room for every obstacle in both lists, so that telling one never allocates
    const std::size_t room = std::max<std::size_t>(obstacles.size(), kObstaclesRoom);
    stillTold_.reserve(room);
    toldObstacles_.reserve(room);
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const ObstacleBehaviour* obstacle = obstacles[i].Get();
        if (!obstacle || !Shattered(obstacle->GetGameObject())) continue;
        for (const Ref<ObstacleBehaviour>& told : toldObstacles_) {
            if (told == obstacles[i]) {
                obstacleTold_[i] = true;
                stillTold_.push_back(told);
                break;
            }
        }
    }
    // Swapping keeps the reserved room of both lists for the next call.
    toldObstacles_.swap(stillTold_);
    blockTold_.assign(contents_.Blocks().size(), false);
}

void PlayNarrator::AfterStep() {
    // Must come before the loops, which index the told flags by position in these lists.
    if (contents_.Follow(world_)) Watch();
    const PlayerBehaviour* player = contents_.Player();
    const auto& obstacles = contents_.Obstacles();
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const ObstacleBehaviour* obstacle = obstacles[i].Get();
        if (obstacleTold_[i] || !obstacle || !Shattered(obstacle->GetGameObject())) continue;
        obstacleTold_[i] = true;
        toldObstacles_.push_back(obstacles[i]);
        const bool handedOver = player && !player->GetGameObject().ActiveSelf();
        if (player && player->InGame() && !handedOver) {
            ++tally_.obstaclesPassed;
            Say("passed a %s obstacle", ColourName(obstacle->Type()));
        } else if (handedOver) {
            Say("the finish body ran into a wall");
        } else {
            Say("a %s obstacle met the wrong half: the body breaks", ColourName(obstacle->Type()));
        }
    }
    const auto& blocks = contents_.Blocks();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const FinishMultiplierComponent* block = blocks[i].Get();
        if (blockTold_[i] || !block || !Shattered(block->GetGameObject())) continue;
        blockTold_[i] = true;
        ++tally_.blocksHit;
        tally_.lastFactor = block->Multiplier();
        const ScoreManager* score = ScoreManager::Instance();
        Say("finish block X%d hit: score %d", block->Multiplier(), score ? score->Score() : 0);
    }
}

// A pick-up is known by a rise of exactly 1 while the player is active and in game: 4 to 5 is
// told, 5 to 15 is not. Other changes just move lastScore_, so that the next comparison starts
// from the right score.
void PlayNarrator::HandleScoreChange() {
    const ScoreManager* score = ScoreManager::Instance();
    const PlayerBehaviour* player = contents_.Player();
    if (score && player && player->InGame() && player->GetGameObject().ActiveSelf() &&
        score->Score() == lastScore_ + 1) {
        ++tally_.pickUps;
        Say("pick-up: score %d", score->Score());
    }
    if (score) lastScore_ = score->Score();
}

void PlayNarrator::HandleStateChanged(int state) {
    Say("state %s", ToString(static_cast<State>(state)));
    switch (static_cast<State>(state)) {
        case State::Won:
            ++won_;
            Say("level won");
            break;
        case State::Lost:
            Say("level lost");
            break;
        default:
            break;
    }
}

// Counted apart from won_, which follows the Won state; a level start clears neither.
void PlayNarrator::HandleComplete() {
    ++completed_;
    Say("level completed");
}

}  // namespace duorun
