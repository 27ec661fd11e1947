// The scene loader: which level scene each level number loads, the pool after the authored
// levels, replays, the remembered scene and the seeding.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/content/scene_manager.h"
#include "host/core/log.h"
#include "host/core/scene.h"
#include "host/core/world.h"
#include "level_content/level_system.h"
#include "level_flow/level_manager.h"
#include "level_flow/score_manager.h"

namespace duorun {
namespace {

using State = LevelManager::LevelStateType;

// A game scene with a level manager, a score manager and the level system over `count` level
// scenes "S0".."S<count-1>" (each one object named after its scene); `marked` entries are
// not playable after the authored levels.
struct Scenes {
    // Builds the whole setup and returns with no level scene loaded, so that each test starts from
    // the same state.
    explicit Scenes(int count, std::set<int> marked = {}, bool handle = true,
                    bool ordered = false) {
        log = std::make_shared<CapturingLogSink>();
        world.GetLog().SetSink(log);
        SceneManager& scenes = world.Get<SceneManager>();
        for (int i = 0; i < count; ++i) {
            const std::string name = "S" + std::to_string(i);
            // The callback runs later, when the scene is loaded, so it keeps its own copy of the
            // name. It also holds this object's address, which must therefore not be copied or
            // moved.
            scenes.AddScene(
                name, [this, name](Scene& scene) { world.CreateObject(name + "Level", &scene); });
        }
        manager = &world.CreateObject("Managers").AddComponent<LevelManager>();
        score = &manager->GetGameObject().AddComponent<ScoreManager>();
        GameObject& holder = world.CreateObject("Levels");
        // Inactive until the flags and the level list are filled in, because enabling the system
        // is what makes it read its settings.
        holder.SetActive(false);
        system = &holder.AddComponent<LevelSystem>();
        system->handleGenerationAndCleanUp = handle;
        system->nonRandomProgressionAfterAllLevelsComplete = ordered;
        for (int i = 0; i < count; ++i)
            system->levels.push_back({marked.count(i) != 0, i % 3, "S" + std::to_string(i)});
        holder.SetActive(true);
        // The first frame's level-init loads level 1's scene (when the system handles it).
        for (int i = 0; i < 4; ++i) world.Step(0.016f);
        // Takes away what the first level-init loaded; otherwise the first wait in Load would end
        // at once with the old name.
        system->UnloadLevel();
        world.Step(0.016f);
    }

    // The scene that level-init (or LoadLevel) loads for `level`, once loaded.
    std::string Load(int level) {
        manager->SetLevel(level);
        system->LoadLevel();
        // Loading takes a frame or more, so this steps until a name appears. It gives up after ten
        // frames, and the empty name it then returns means that nothing was loaded.
        for (int i = 0; i < 10 && system->LoadedLevelName().empty(); ++i) world.Step(0.016f);
        const std::string name = system->LoadedLevelName();
        system->UnloadLevel();
        world.Step(0.016f);
        return name;
    }
    // Both ends are included. Beyond the authored levels each load takes an entry from the pool,
    // so the result depends on the order and on earlier loads.
    std::vector<std::string> Loads(int from, int to) {
        std::vector<std::string> out;
        for (int level = from; level <= to; ++level) out.push_back(Load(level));
        return out;
    }
    // Turns "S7" into 7. An empty name, as Load gives on failure, makes it throw.
    int Index(const std::string& name) { return std::stoi(name.substr(1)); }

    World world;
    std::shared_ptr<CapturingLogSink> log;
    LevelManager* manager = nullptr;
    ScoreManager* score = nullptr;
    LevelSystem* system = nullptr;
};

// Asked out of order on purpose: an authored level n loads entry n - 1 whatever was loaded before.
TEST(LevelSystems, AuthoredLevelsLoadTheirOwnScene) {
    Scenes s(5);
    EXPECT_EQ(s.Load(3), "S2");
    EXPECT_EQ(s.Load(5), "S4");
    EXPECT_EQ(s.Load(1), "S0");
    EXPECT_EQ(s.world.Get<SceneManager>().GetLoadedScene("S0"), nullptr) << "unloaded again";
}

TEST(LevelSystems, RandomLevelsEmptyThePoolBeforeItIsRefilled) {
    std::vector<std::string> first;
    {
        Scenes s(5);
        // With five scenes, levels 6 to 20 are fifteen random loads, which makes three rounds of
        // five. A scene that appeared twice within a round would leave its set smaller than 5.
        first = s.Loads(6, 20);
        for (int window = 0; window < 3; ++window) {
            std::set<std::string> round(first.begin() + window * 5, first.begin() + window * 5 + 5);
            EXPECT_EQ(round.size(), 5u) << "every scene once per round";
        }
    }
    Scenes again(5);
    EXPECT_EQ(again.Loads(6, 20), first) << "seeded with 42 at every enabling";
}

// Other users of the shared generator draw once a frame or once an effect, so at another frame
// rate they draw another number of times between two levels: the order of levels stays.
TEST(LevelSystems, OtherDrawsBetweenLevelsLeaveTheOrderAlone) {
    Scenes plain(5);
    const std::vector<std::string> order = plain.Loads(6, 20);
    Scenes busy(5);
    std::vector<std::string> drawn;
    for (int level = 6; level <= 20; ++level) {
        for (int i = 0; i < level * 7; ++i) busy.world.GetRandom().Range(0, 100);
        drawn.push_back(busy.Load(level));
    }
    EXPECT_EQ(drawn, order);
}

TEST(LevelSystems, ALostRandomLevelIsReplayedAndTheGeneratorStillDraws) {
    std::vector<std::vector<std::string>> after;
    for (bool lose : {false, true}) {
        Scenes s(5);
        const std::string six = s.Load(6);
        const auto pool = s.system->PlayablePoolIndices();
        if (lose) {
            s.manager->StartLevel();
            s.manager->LoseLevel();
            EXPECT_TRUE(s.system->IsReplay());
            const Random::State shared = s.world.GetRandom().GetState();
            EXPECT_EQ(s.Load(6), six);
            EXPECT_FALSE(s.system->IsReplay());
            EXPECT_EQ(s.system->PlayablePoolIndices(), pool);
            EXPECT_EQ(s.world.GetRandom().GetState(), shared) << "the draw is the system's own";
        }
        after.push_back(s.Loads(7, 20));
    }
    // the replay drew once, so the levels after it differ from those without a loss
    EXPECT_NE(after[0], after[1]);
}

TEST(LevelSystems, TheOrderedPoolRulesOfTheWorkedExample) {
    // Ten entries, the first two marked.
    Scenes s(10, {0, 1}, true, true);
    std::vector<int> got;
    for (const std::string& name : s.Loads(11, 22)) got.push_back(s.Index(name));
    // Levels 11 to 18 use up the eight unmarked entries in order. After the refill levels 19 and
    // 20 get 8 and 9, the places (19 - 1) % 10 and (20 - 1) % 10, and only then do levels 21 and
    // 22 get 2 and 3. A new round thus doesn't simply begin at the first entry.
    EXPECT_EQ(got, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 8, 9, 2, 3}));
}

TEST(LevelSystems, MarkedEntriesNeverEnterTheRandomPool) {
    Scenes s(6, {1, 4});
    // Four entries are left to play, so these 24 loads refill the pool several times and check
    // each refill for marked scenes.
    for (const std::string& name : s.Loads(7, 30)) {
        EXPECT_NE(name, "S1");
        EXPECT_NE(name, "S4");
    }
}

TEST(LevelSystems, TheRememberedSceneComesFirstAfterEachStartEvenWhenMarked) {
    {
        Scenes s(5, {3});
        s.world.Prefs().SetString(LevelSystem::lastPlayedRandomLevelKey, "S3");
        s.system->GetGameObject().SetActive(false);  // re-enabled: it reads the key
        s.system->GetGameObject().SetActive(true);
        EXPECT_TRUE(s.system->HasSavedRandomLevel());
        // Level 9 lies beyond the five authored levels, where the remembered scene applies.
        s.manager->SetLevel(9);
        s.manager->StartLevel();
        s.manager->LoseLevel();  // a replay is pending, but the remembered scene comes first
        s.system->LoadLevel();
        // Steps by hand instead of using Load, which would unload the scene again; it has to be
        // loaded still when the system is disabled below.
        for (int i = 0; i < 5; ++i) s.world.Step(0.016f);
        EXPECT_EQ(s.system->LoadedLevelName(), "S3");
        EXPECT_EQ(s.system->PlayablePoolIndices(), (std::vector<std::int32_t>{0, 1, 2, 4}))
            << "a marked index is not in the pool, which stays as it was";
        // The position is -1 because the remembered index 3 is marked and so not found in the
        // pool.
        EXPECT_TRUE(s.log->Contains(LogLevel::Info, "pool position -1"));

        // Disabling stores the loaded scene.
        s.system->GetGameObject().SetActive(false);
        EXPECT_EQ(s.world.Prefs().GetString(LevelSystem::lastPlayedRandomLevelKey), "S3");
    }
}

TEST(LevelSystems, AStoredNameThatMatchesNothingTakesTheFirstPoolEntry) {
    Scenes s(4);
    s.world.Prefs().SetString(LevelSystem::lastPlayedRandomLevelKey, "Gone");
    s.system->GetGameObject().SetActive(false);
    s.system->GetGameObject().SetActive(true);
    // Level 5 is the first one past the four authored levels. The unknown name isn't an error and
    // isn't drawn at random either: entry 0 is taken.
    EXPECT_EQ(s.Load(5), "S0");
}

TEST(LevelSystems, CompletingALossResetsTheScoreAndUnloads) {
    Scenes s(3);
    s.system->LoadLevel();
    s.world.Step(0.016f);
    s.world.Step(0.016f);
    ASSERT_EQ(s.system->LoadedLevelName(), "S0");
    s.manager->StartLevel();
    s.score->SetScore(40);
    s.manager->LoseLevel();
    s.manager->CompleteLevel();
    EXPECT_EQ(s.score->Score(), 0);
    // Completing the loss unloads the scene and leads to a new level-init; these frames give the
    // second load time to finish.
    for (int i = 0; i < 4; ++i) s.world.Step(0.016f);
    EXPECT_EQ(s.system->LoadedLevelName(), "S0") << "the same level again";
    // One scene besides the level's own, so the reload has not left a second copy of S0 behind.
    EXPECT_EQ(s.world.Get<SceneManager>().LoadedScenes().size(), 2u);
}

TEST(LevelSystems, WithoutItsOwnHandlingInitLoadsNothingButCompleteAndLoseStillWork) {
    Scenes s(3, {}, false);
    s.world.Step(0.016f);
    s.world.Step(0.016f);
    EXPECT_TRUE(s.system->LoadedLevelName().empty());
    s.system->LoadLevel();
    s.world.Step(0.016f);
    s.world.Step(0.016f);
    ASSERT_EQ(s.system->LoadedLevelName(), "S0");
    s.manager->StartLevel();
    s.manager->LoseLevel();
    EXPECT_TRUE(s.system->IsReplay());
    s.manager->CompleteLevel();
    EXPECT_TRUE(s.system->LoadedLevelName().empty());
    // With nothing loaded there is nothing to unload.
    s.system->UnloadLevel();
    s.world.Step(0.016f);
    EXPECT_EQ(s.log->Count(LogLevel::Error), 0);
}

TEST(LevelSystems, NoPlayableSceneIsAnErrorNotACrash) {
    Scenes s(2, {0, 1});
    EXPECT_EQ(s.Load(3), "");
    EXPECT_TRUE(s.log->Contains(LogLevel::Error, "no playable level scene for level 3"));
    Scenes none(0);
    EXPECT_EQ(none.Load(1), "");
    Scenes ordered(2, {0, 1}, true, /*ordered*/ true);
    EXPECT_EQ(ordered.Load(3), "");
    EXPECT_TRUE(ordered.log->Contains(LogLevel::Error, "no playable level scene for level 3"));
}

TEST(LevelSystems, DisablingStoresTheSceneLoadedThen) {
    Scenes s(4);
    s.world.Prefs().SetString(LevelSystem::lastPlayedRandomLevelKey, "Gone");
    s.manager->SetLevel(2);
    s.system->LoadLevel();
    for (int i = 0; i < 5; ++i) s.world.Step(0.016f);
    ASSERT_EQ(s.system->LoadedLevelName(), "S1");
    s.system->GetGameObject().SetActive(false);
    EXPECT_EQ(s.world.Prefs().GetString(LevelSystem::lastPlayedRandomLevelKey), "S1");
}

// Quitting stores the scene loaded then, and the level system is gone for every lookup.
TEST(LevelSystems, QuittingStoresTheLoadedSceneAndShutsTheSystemDown) {
    Scenes s(4);
    s.manager->SetLevel(3);
    s.system->LoadLevel();
    for (int i = 0; i < 5; ++i) s.world.Step(0.016f);
    ASSERT_EQ(s.system->LoadedLevelName(), "S2");
    EXPECT_FALSE(LevelSystem::ShuttingDown());
    s.world.Quit();
    EXPECT_EQ(s.world.Prefs().GetString(LevelSystem::lastPlayedRandomLevelKey), "S2");
    EXPECT_TRUE(LevelSystem::ShuttingDown());
}

}  // namespace
}  // namespace duorun
