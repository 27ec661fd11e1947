/*
 * Exercises how scenes are registered, loaded over several frames, activated and unloaded. A valid
 * request returns an operation at once and its work is done in later World::Step calls, so the
 * tests make a request, step, then look at the operation, the loaded scenes and the journal. The
 * journal is the shared record: HookProbe components and completion callbacks add lines to it, so
 * one list shows the order of both. Scenes come from JSON files written to the temporary directory
 * or from functions that build them in code.
 */
#include "host/content/scene_manager.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/test_types.h"
#include "host/content/asset_store.h"
#include "host/core/log.h"
#include "host/core/routine.h"
#include "host/core/scene.h"

namespace duorun::testing {
namespace {

using ::testing::ElementsAre;

class SceneManagerTest : public ::testing::Test {
protected:
    // The JSON scenes name their types as text, such as "HookProbe" and "TestSettings", so the
    // types are registered before a test loads a file.
    SceneManagerTest() { RegisterTestTypes(world); }

    std::string WriteFile(const std::string& name, const std::string& text) {
        const std::string path = ::testing::TempDir() + "scene_manager_test_" + name;
        // The stream is a temporary destroyed at the end of this statement, so the text is flushed
        // and the file closed before a loader gets the path.
        std::ofstream(path) << text;
        return path;
    }
    std::vector<std::string> LoadedNames() {
        std::vector<std::string> out;
        for (Scene* s : scenes.LoadedScenes()) out.push_back(s->Name());
        return out;
    }
    std::vector<std::string>& Lines() { return world.Get<Journal>().lines; }
    void Step() { world.Step(0.016f); }

    World world;
    // Declared after `world`, because members are initialised in order and this reference is taken
    // from it.
    SceneManager& scenes = world.Get<SceneManager>();
};

TEST_F(SceneManagerTest, ALoadSpreadsOverFramesThenRunsHooksOnce) {
    std::string objects;
    for (int i = 0; i < 10; ++i) {
        // The comma goes before every object but the first, which keeps the joined list valid
        // JSON.
        objects += std::string(i ? "," : "") + R"({"name": "Obj)" + std::to_string(i) +
                   R"(", "components": [{"type": "HookProbe"}]})";
    }
    const std::string file = WriteFile("level.json", R"({
      "assets": [{"type": "TestSettings", "name": "LevelSettings"}],
      "templates": [{"name": "Flag"}],
      "objects": [)" + objects + "]}");
    EXPECT_EQ(scenes.AddScene("Level", file), 0);
    // 25 units: reading the file, then building and filling 1 asset and 11 objects.
    scenes.SetWorkPerFrame(5);

    AsyncOperation load = scenes.LoadSceneAsync("Level");
    load.OnCompleted([] { Note("loaded"); });
    std::vector<float> progress{load.Progress()};
    while (!load.IsDone()) {
        // The limit turns a load that hangs into a failed test instead of an endless loop.
        ASSERT_LT(progress.size(), 10u) << "the load never finished";
        // A load in progress is invisible: its scene, objects and asset cannot be found and no
        // hook has run. They all appear in the step that finishes it.
        EXPECT_THAT(LoadedNames(), ElementsAre("Main"));
        EXPECT_EQ(world.FindObjectByName("Obj0"), nullptr);
        EXPECT_EQ(world.Get<AssetStore>().Find("LevelSettings"), nullptr);
        EXPECT_TRUE(Lines().empty());
        Step();
        progress.push_back(load.Progress());
    }
    // The 25 units are 1 for the read and 2 for each of 12 items, the template counting as the
    // eleventh object. At 5 units a frame that is five steps of 5 / 25 = 0.2.
    EXPECT_THAT(progress, ElementsAre(0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f));
    EXPECT_TRUE(load.Error().empty());

    ASSERT_NE(load.GetScene(), nullptr);
    EXPECT_EQ(load.GetScene()->BuildIndex(), 0);
    EXPECT_THAT(LoadedNames(), ElementsAre("Main", "Level"));
    EXPECT_EQ(scenes.ActiveScene().Name(), "Main") << "a loaded scene is not made active";
    EXPECT_NE(world.FindObjectByName("Obj9"), nullptr);
    EXPECT_NE(world.Get<AssetStore>().Find("LevelSettings"), nullptr);
    EXPECT_NE(world.Get<AssetStore>().FindTemplate("Flag"), nullptr);
    // Ten objects write two lines each and the callback one, which makes 21. Object i has its
    // lines at 2i and 2i + 1, so index 19 is the OnEnable of Obj9.
    ASSERT_EQ(Lines().size(), 21u);
    EXPECT_EQ(Lines().front(), "OnCreate Obj0");
    EXPECT_EQ(Lines()[1], "OnEnable Obj0");
    EXPECT_EQ(Lines()[19], "OnEnable Obj9");
    EXPECT_EQ(Lines().back(), "loaded") << "completion comes after the creation hooks";
}

TEST_F(SceneManagerTest, UnloadingRunsHooksAndSparesTheKeepAliveSet) {
    scenes.AddScene("Arena", [](Scene& scene) {
        World& w = scene.GetWorld();
        w.CreateObject("Crowd", &scene).AddComponent<HookProbe>();
        w.CreateObject("Keeper", &scene).AddComponent<HookProbe>();
    });
    AsyncOperation load = scenes.LoadSceneAsync(0);
    Step();
    ASSERT_TRUE(load.IsDone());
    Ref<GameObject> keeper(world.FindObjectByName("Keeper"));
    world.KeepAlive(*keeper);
    // Drops the creation lines, so the list checked below holds only what the unload causes.
    Lines().clear();

    AsyncOperation unload = scenes.UnloadSceneAsync(0);
    unload.OnCompleted([] { Note("unloaded"); });
    // The request alone changes nothing: the scene stays loaded until the next step.
    EXPECT_FALSE(unload.IsDone());
    EXPECT_THAT(LoadedNames(), ElementsAre("Main", "Arena"));
    Step();

    EXPECT_TRUE(unload.IsDone());
    EXPECT_TRUE(unload.Error().empty());
    // Keeper carries a HookProbe too, so the lack of its lines shows that it was neither disabled
    // nor destroyed.
    EXPECT_THAT(Lines(), ElementsAre("OnDisable Crowd", "OnDestroy Crowd", "unloaded"));
    EXPECT_THAT(LoadedNames(), ElementsAre("Main"));
    // A finished load stops giving out its scene once that scene is unloaded, so GetScene can be
    // null even when IsDone is true and Error is empty.
    EXPECT_EQ(load.GetScene(), nullptr);
    EXPECT_TRUE(keeper);
}

TEST_F(SceneManagerTest, AFailedLoadLeavesNothingBehind) {
    auto sink = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(sink);
    // The asset and the object Fine are valid and stand before the bad field, so the failure has
    // to take back more than the object that caused it.
    const std::string file = WriteFile("broken.json", R"({
      "assets": [{"type": "TestSettings", "name": "Early"}],
      "objects": [{"name": "Fine", "components": [{"type": "HookProbe"}]},
                  {"name": "A", "components": [{"type": "HookProbe", "fields": {"value": "x"}}]}]})");
    scenes.AddScene("Broken", file);
    // By the count of the first test this file is 1 + 2 * 3 = 7 units, at most 4 frames at 2 a
    // frame, well inside the limit of 10 below.
    scenes.SetWorkPerFrame(2);
    const std::size_t objectsBefore = world.LiveObjectCount();

    AsyncOperation load = scenes.LoadSceneAsync("Broken");
    bool completed = false;
    // The callback runs for a failed load as well, so IsDone or a callback alone does not mean
    // success.
    load.OnCompleted([&completed] { completed = true; });
    for (int frame = 0; frame < 10 && !load.IsDone(); ++frame) Step();

    ASSERT_TRUE(load.IsDone());
    EXPECT_TRUE(completed);
    const std::string error = "cannot load the scene \"Broken\": " + file +
                              ": objects/A: HookProbe.value: expected an integer, got a string";
    EXPECT_EQ(load.Error(), error);
    EXPECT_TRUE(sink->Contains(LogLevel::Error, error));
    EXPECT_EQ(load.GetScene(), nullptr);
    EXPECT_THAT(LoadedNames(), ElementsAre("Main"));
    EXPECT_EQ(world.LiveObjectCount(), objectsBefore);
    EXPECT_EQ(world.Get<AssetStore>().Count(), 0u);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(SceneManagerTest, UnloadingTheActiveSceneActivatesTheFirstLoadedOne) {
    scenes.AddScene("A", [](Scene&) {});
    scenes.AddScene("B", [](Scene&) {});
    scenes.LoadSceneAsync("A");
    scenes.LoadSceneAsync("B");
    Step();
    ASSERT_THAT(LoadedNames(), ElementsAre("Main", "A", "B"));
    // B is made active by hand, since loading does not do it; otherwise the unload below would not
    // touch the active scene.
    scenes.SetActiveScene(*scenes.GetLoadedScene("B"));

    scenes.UnloadSceneAsync("B");
    Step();
    EXPECT_EQ(scenes.ActiveScene().Name(), "Main");

    // With the last scene gone, an empty "Main" takes its place.
    scenes.SetActiveScene(*scenes.GetLoadedScene("A"));
    // Main goes first and the active A last, so the "Main" found afterwards is a new scene and not
    // the one the world began with.
    scenes.UnloadSceneAsync("Main");
    scenes.UnloadSceneAsync("A");
    Step();
    EXPECT_THAT(LoadedNames(), ElementsAre("Main"));
    EXPECT_EQ(scenes.ActiveScene().Name(), "Main");
    EXPECT_TRUE(scenes.ActiveScene().Roots().empty());
}

TEST(SceneOperation, OutlivesItsWorld) {
    // Lives outside the block, so it is still held after the world and its scenes are destroyed.
    // This is why the test has its own world and not the fixture's.
    AsyncOperation load;
    {
        World world;
        SceneManager& scenes = world.Get<SceneManager>();
        scenes.AddScene("Solo", [](Scene&) {});
        load = scenes.LoadSceneAsync("Solo");
        world.Step(0.016f);
        ASSERT_NE(load.GetScene(), nullptr);
    }
    EXPECT_TRUE(load.IsDone());
    EXPECT_EQ(load.GetScene(), nullptr);
}

TEST_F(SceneManagerTest, RequestsRunInTheOrderTheyWereMade) {
    auto sink = std::make_shared<CapturingLogSink>();
    world.GetLog().SetSink(sink);
    scenes.AddScene("A", [](Scene& s) { s.GetWorld().CreateObject("InA", &s); });
    scenes.AddScene("B", [](Scene& s) { s.GetWorld().CreateObject("InB", &s); });

    AsyncOperation loadA = scenes.LoadSceneAsync("A");
    AsyncOperation loadB = scenes.LoadSceneAsync("B");
    // A is not loaded yet when this is asked. The name is looked up when the request's turn comes,
    // after loadA has run in the same step.
    AsyncOperation unloadA = scenes.UnloadSceneAsync("A");
    AsyncOperation unloadGhost = scenes.UnloadSceneAsync("Ghost");
    EXPECT_EQ(scenes.PendingCount(), 4u);
    Step();

    EXPECT_TRUE(loadA.IsDone() && loadB.IsDone() && unloadA.IsDone() && unloadGhost.IsDone());
    EXPECT_TRUE(unloadA.Error().empty());
    EXPECT_THAT(LoadedNames(), ElementsAre("Main", "B"));
    EXPECT_EQ(unloadGhost.Error(), "cannot unload the scene: no loaded scene named \"Ghost\"");

    // Unlike an unload of an unknown scene, which waits its turn, a load of an unknown name has
    // failed before the call returns.
    AsyncOperation unknown = scenes.LoadSceneAsync("Nope");
    EXPECT_TRUE(unknown.IsDone());
    EXPECT_EQ(unknown.Error(), "cannot load the scene: no scene named \"Nope\" in the build list");
    bool called = false;
    unknown.OnCompleted([&called] { called = true; });
    EXPECT_TRUE(called) << "a callback added when done runs at once";
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "no scene named \"Nope\""));
}

// Loads the game scene next to its own, hands over and unloads its own scene.
class Preloader : public Behaviour {
protected:
    void OnStart() override { StartRoutine(Run()); }

private:
    Routine Run() {
        SceneManager& scenes = GetWorld().Get<SceneManager>();
        AsyncOperation load = scenes.LoadSceneAsync(1);
        while (load.Progress() < 1.0f) {
            Note("waiting " + std::to_string(load.Progress()));
            co_await NextFrame();
        }
        // The game scene is the second of the loaded scenes.
        scenes.SetActiveScene(*scenes.LoadedScenes().at(1));
        // Number 0 is the scene that holds this very object, so the unload destroys the routine's
        // owner.
        scenes.UnloadSceneAsync(0);
        // The routine is suspended here when its object goes, and is not resumed; the note after
        // it must never reach the journal.
        co_await NextFrame();
        Note("still running after the unload");
    }
};

TEST_F(SceneManagerTest, APreloaderHandsOverToTheGameScene) {
    scenes.AddScene("Preloader", [](Scene& s) {
        s.GetWorld().CreateObject("Preloader", &s).AddComponent<Preloader>();
    });
    scenes.AddScene("Game", [](Scene& s) {
        s.GetWorld().CreateObject("Manager", &s).AddComponent<HookProbe>();
    });
    // The program starts with the preloader's scene in place of the world's first one.
    scenes.LoadSceneAsync(0, LoadSceneMode::Single);
    Step();
    EXPECT_THAT(LoadedNames(), ElementsAre("Preloader"));
    EXPECT_EQ(scenes.ActiveScene().Name(), "Preloader");
    for (int frame = 0; frame < 5; ++frame) Step();

    EXPECT_THAT(LoadedNames(), ElementsAre("Game"));
    EXPECT_EQ(scenes.ActiveScene().Name(), "Game");
    // One waiting line means the load took a single frame. The missing "still running" line shows
    // that the routine ended with its scene.
    EXPECT_THAT(Lines(), ElementsAre("waiting 0.000000", "OnCreate Manager", "OnEnable Manager"));
}

// Build numbers run from 0 to one short of the count: the first is a scene, the count is none.
TEST_F(SceneManagerTest, BuildNumbersRunFromZeroToOneShortOfTheCount) {
    EXPECT_EQ(scenes.AddScene("First", "first.json"), 0);
    EXPECT_EQ(scenes.AddScene("Second", "second.json"), 1);
    EXPECT_EQ(scenes.NameOf(0), "First");
    EXPECT_EQ(scenes.NameOf(1), "Second");
    EXPECT_EQ(scenes.NameOf(2), "");
    EXPECT_EQ(scenes.NameOf(-1), "");
    AsyncOperation beyond = scenes.LoadSceneAsync(2);
    EXPECT_TRUE(beyond.IsDone());
    EXPECT_THAT(LoadedNames(), ElementsAre("Main"));
    // a scene built by code numbers on from those read from files
    EXPECT_EQ(scenes.AddScene("Built", [](Scene&) {}), 2);
    EXPECT_EQ(scenes.NameOf(2), "Built");
}

}  // namespace
}  // namespace duorun::testing
