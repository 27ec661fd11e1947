// A small world for the level content tests: a level manager, a score manager and helpers
// that make templates and a level generation stack. A test that compares two runs makes two
// of them one after the other (the newest world is the current one).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/world.h"
#include "level_content/default_collector.h"
#include "level_content/level_generation_manager.h"
#include "level_content/level_generator.h"
#include "level_content/level_provider.h"
#include "level_content/level_selector_adapter.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {

struct LevelWorld {
    LevelWorld() {
        log = std::make_shared<CapturingLogSink>();
        world.GetLog().SetSink(log);
    }

    // A template with a child "Ending" at `ending` (relative) and one "Beginning" at
    // `beginning`, placed at `at`.
    GameObject& Template(const std::string& name, Vector3 at = {0, 0, 0},
                         Vector3 ending = {0, 0, 10}, Vector3 beginning = {0, 0, 0}) {
        GameObject& t = world.CreateObject(name, &world.TemplateScene());
        t.GetTransform().SetLocalPosition(at);
        t.CreateChild("Beginning").GetTransform().SetLocalPosition(beginning);
        t.CreateChild("Ending").GetTransform().SetLocalPosition(ending);
        return t;
    }
    std::vector<Ref<GameObject>> Templates(std::initializer_list<const char*> names) {
        std::vector<Ref<GameObject>> out;
        for (const char* n : names) out.push_back(&Template(n));
        return out;
    }

    // A level manager, a score manager and, on one object, a level provider (with a fresh
    // adapter asset), a collector, a generator and the generation manager.
    void BuildLevelStack(std::vector<Ref<GameObject>> levels,
                         std::vector<SpecialPiece> specials = {}, bool handle = true,
                         bool nonRandom = false) {
        manager = &world.CreateObject("Managers").AddComponent<LevelManager>();
        score = &manager->GetGameObject().AddComponent<ScoreManager>();
        GameObject& holder = world.CreateObject("LevelGeneration");
        holder.SetActive(false);
        provider = &holder.AddComponent<LevelProvider>();
        provider->SetLevels(std::move(levels));
        provider->SetSpecialLevels(std::move(specials));
        provider->SetNonRandomProgression(nonRandom);
        provider->SetSelector(std::make_shared<LevelSelectorAdapter>());
        collector = &holder.AddComponent<DefaultCollector>();
        generator = &holder.AddComponent<LevelGenerator>();
        generator->SetCollector(collector);
        generation = &holder.AddComponent<LevelGenerationManager>();
        generation->HandleGenerationAndCleanUp = handle;
        generation->SetProvider(provider);
        holder.SetActive(true);
    }

    std::string Name(GameObject* o) { return o ? o->Name() : "(none)"; }

    World world;
    std::shared_ptr<CapturingLogSink> log;
    LevelManager* manager = nullptr;
    ScoreManager* score = nullptr;
    LevelProvider* provider = nullptr;
    DefaultCollector* collector = nullptr;
    LevelGenerator* generator = nullptr;
    LevelGenerationManager* generation = nullptr;
};

}  // namespace duorun
