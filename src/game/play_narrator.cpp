#include "game/play_narrator.h"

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

bool Shattered(const GameObject& object) {
    const MeshFracture* fracture = object.GetComponent<MeshFracture>();
    return fracture && fracture->IsBroken();
}

const char* ColourName(ColorPartType type) {
    return type == ColorPartType::Green ? "green" : "yellow";
}

}  // namespace

PlayNarrator::PlayNarrator(World& world, Sink sink) : world_(world), sink_(std::move(sink)) {
    LevelManager* manager = LevelManager::Instance();
    if (!manager) return;
    manager->OnLevelStateChanged.Add(this,
                                     [this](State s) { HandleStateChanged(static_cast<int>(s)); });
    manager->OnLevelComplete.Add(this, &PlayNarrator::HandleComplete);
    manager->OnLevelInit.Add(this, [this] {
        Say("level " + std::to_string(LevelManager::Instance()->Level()) + " prepared");
    });
    manager->OnLevelStart.Add(this, [this] {
        tally_ = {};
        lastScore_ = 0;
        Say("level started");
    });
    if (ScoreManager* score = ScoreManager::Instance())
        score->OnScoreChange.Add(this, &PlayNarrator::HandleScoreChange);
}

PlayNarrator::~PlayNarrator() {
    if (LevelManager* manager = LevelManager::Instance()) {
        manager->OnLevelStateChanged.Remove(this);
        manager->OnLevelComplete.Remove(this, &PlayNarrator::HandleComplete);
        manager->OnLevelInit.Remove(this);
        manager->OnLevelStart.Remove(this);
    }
    if (ScoreManager* score = ScoreManager::Instance())
        score->OnScoreChange.Remove(this, &PlayNarrator::HandleScoreChange);
}

void PlayNarrator::Say(const std::string& line) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%7.2fs] ", world_.GetTime().TimeSinceStart());
    sink_(stamp + line);
}

void PlayNarrator::Watch() {
    const auto& obstacles = contents_.Obstacles();
    obstacleTold_.assign(obstacles.size(), false);
    // room for every obstacle, so that telling one never allocates
    std::vector<Ref<ObstacleBehaviour>> stillThere;
    stillThere.reserve(obstacles.size());
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        for (const Ref<ObstacleBehaviour>& told : toldObstacles_) {
            if (told == obstacles[i] && told) {
                obstacleTold_[i] = true;
                stillThere.push_back(told);
                break;
            }
        }
    }
    toldObstacles_ = std::move(stillThere);
    blockTold_.assign(contents_.Blocks().size(), false);
}

void PlayNarrator::AfterStep() {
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
            Say(std::string("passed a ") + ColourName(obstacle->Type()) + " obstacle");
        } else if (handedOver) {
            Say("the finish body ran into a wall");
        } else {
            Say(std::string("a ") + ColourName(obstacle->Type()) +
                " obstacle met the wrong half: the body breaks");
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
        Say("finish block X" + std::to_string(block->Multiplier()) + " hit: score " +
            std::to_string(score ? score->Score() : 0));
    }
}

void PlayNarrator::HandleScoreChange() {
    const ScoreManager* score = ScoreManager::Instance();
    const PlayerBehaviour* player = contents_.Player();
    if (score && player && player->InGame() && player->GetGameObject().ActiveSelf() &&
        score->Score() == lastScore_ + 1) {
        ++tally_.pickUps;
        Say("pick-up: score " + std::to_string(score->Score()));
    }
    if (score) lastScore_ = score->Score();
}

void PlayNarrator::HandleStateChanged(int state) {
    Say(std::string("state ") + ToString(static_cast<State>(state)));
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

void PlayNarrator::HandleComplete() {
    ++completed_;
    Say("level completed");
}

}  // namespace duorun
