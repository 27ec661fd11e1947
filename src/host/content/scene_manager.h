// SceneManager: the build list of scenes and their additive, asynchronous loading and unloading.
// One per world (world.Get<SceneManager>()).
//
//   SceneManager& scenes = world.Get<SceneManager>();
//   scenes.AddScene("Preloader", "data/scenes/preloader.json");          // build number 0
//   scenes.AddScene("Game", [](Scene& scene) { BuildGameScene(scene); }); // build number 1
//   AsyncOperation load = scenes.LoadSceneAsync(1);
//   while (load.Progress() < 1.0f) co_await NextFrame();
//
// Loads and unloads are worked on at the end of each frame (after deferred destruction), in the
// order they were asked for; one asked for during a frame starts at the end of that frame, and
// one asked for outside a frame at the end of the next Step. A load builds its scene out of
// sight (its objects run no hooks and are not found by lookups) over as many frames as its
// size needs (SetWorkPerFrame), then, in one go: its assets and templates join the world, the
// scene becomes loaded (last in load order, not active), its objects' creation and enable hooks
// run in hierarchy order, and the completion callbacks run. A load that fails leaves nothing
// behind; its operation is done with Error() set, and the log gets the error.
//
// Unloading runs the disable and destroy hooks of the scene's objects and frees them; objects
// moved into the keep-alive set (World::KeepAlive) survive. Templates and assets that came with
// a scene stay in the world.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/ref.h"

namespace duorun {

class ContentLoader;
class Object;
class Scene;
class World;

namespace scene_detail {
struct Operation;
}

enum class LoadSceneMode {
    // next to the loaded scenes
    Additive,
    // in place of them: once the new scene is loaded (its creation hooks have run) it becomes
    // the active scene and every other loaded scene is unloaded; the keep-alive set stays.
    // This is how the program starts its first scene.
    Single,
};

// A scene load or unload under way. Copies share one operation; a default-made one is none.
class AsyncOperation {
public:
    AsyncOperation() = default;

    // False for the default-made "no operation".
    bool Valid() const { return state_ != nullptr; }
    // Fraction of the work done: 0 when asked for, 1 exactly when done, below 1 until then.
    float Progress() const;
    bool IsDone() const;
    // What went wrong / empty while running and on success.
    const std::string& Error() const;
    // The scene a successful load made, while it is loaded / null otherwise.
    Scene* GetScene() const;
    const std::string& SceneName() const;

    // Calls `callback` once when the operation is done, or at once when it is done already.
    // With an owner, the call is skipped when the owner is gone by then.
    void OnCompleted(std::function<void()> callback, const Object* owner = nullptr);

private:
    friend class SceneManager;
    explicit AsyncOperation(std::shared_ptr<scene_detail::Operation> state)
        : state_(std::move(state)) {}
    std::shared_ptr<scene_detail::Operation> state_;
};

class SceneManager {
public:
    // Builds a scene's objects into `scene`, which is not loaded yet: nothing runs hooks.
    using SceneBuilder = std::function<void(Scene& scene)>;

    explicit SceneManager(World& world);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // ---- the build list; a scene's build number is its position in it
    int AddScene(std::string name, std::string contentFile);
    int AddScene(std::string name, SceneBuilder build);
    // The build number of that scene / -1.
    int BuildNumberOf(std::string_view name) const;
    // The name at that build number / empty.
    std::string_view NameOf(int buildNumber) const;
    int SceneCountInBuildList() const { return static_cast<int>(buildList_.size()); }

    // ---- loading and unloading
    AsyncOperation LoadSceneAsync(std::string_view name,
                                  LoadSceneMode mode = LoadSceneMode::Additive);
    AsyncOperation LoadSceneAsync(int buildNumber, LoadSceneMode mode = LoadSceneMode::Additive);
    // The first loaded scene of that name, or build number, when the unload is worked on.
    AsyncOperation UnloadSceneAsync(std::string_view name);
    AsyncOperation UnloadSceneAsync(int buildNumber);
    AsyncOperation UnloadSceneAsync(Scene& scene);

    // Units of loading work per frame (reading the file, building one object, reading one
    // object's fields, ...), at least 1. The default is 256.
    void SetWorkPerFrame(std::size_t units) { workPerFrame_ = units > 0 ? units : 1; }
    std::size_t WorkPerFrame() const { return workPerFrame_; }
    // Loads and unloads asked for and not yet done.
    std::size_t PendingCount() const { return queue_.size(); }

    // ---- the loaded scenes (World's, for convenience)
    Scene& ActiveScene() const;
    void SetActiveScene(Scene& scene);
    // In load order.
    std::vector<Scene*> LoadedScenes() const;
    // The first loaded scene of that name / null.
    Scene* GetLoadedScene(std::string_view name) const;

private:
    struct Entry {
        std::string name;
        // the content file / empty for a scene built by code
        std::string file;
        SceneBuilder build;
    };

    AsyncOperation Load(int buildNumber, LoadSceneMode mode, std::string unknown);
    AsyncOperation Unload(std::shared_ptr<scene_detail::Operation> op);
    AsyncOperation Failed(std::shared_ptr<scene_detail::Operation> op, std::string error);
    void Process();
    // Works on a load; true once it is done.
    bool Advance(scene_detail::Operation& op, std::size_t& budget);
    void FinishUnload(scene_detail::Operation& op);
    void Complete(scene_detail::Operation& op, std::string error);

    World& world_;
    std::vector<Entry> buildList_;
    std::deque<std::shared_ptr<scene_detail::Operation>> queue_;
    std::size_t workPerFrame_ = 256;
    // handed to operations as a weak handle, so that they can tell when the world is gone
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace duorun
