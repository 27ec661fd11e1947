/*
 * Works through a queue of scene loads and unloads at the end of each frame. The public calls
 * queue an Operation and return an AsyncOperation that shares it, so callers see its state as
 * Process changes it. Process takes operations in order: Advance builds a load's scene within the
 * frame's work budget, over several frames if needed, while FinishUnload does an unload in one go.
 * Both end in Complete, which fixes the result and runs the callbacks. A load with an unknown
 * build number skips the queue and completes at once.
 */
#include "host/content/scene_manager.h"

#include <algorithm>
#include <limits>

#include "host/content/internal.h"
#include "host/content/loader.h"
#include "host/core/scene.h"
#include "host/core/world.h"

namespace duorun {

namespace scene_detail {

// State of one request, owned jointly by the queue and the handles given out. Handles can outlive
// the manager, so `lifetime` has to be checked before `world` is used.
struct Operation {
    enum class Kind { Load, Unload };

    struct Callback {
        std::function<void()> call;
        // set when the callback belongs to an object; skipped once that object is gone
        Ref<Object> owner;
    };

    Kind kind = Kind::Load;
    World* world = nullptr;
    // expires with the scene manager, and so with the world: `world` is not read after that
    std::weak_ptr<const int> lifetime;
    std::string sceneName;
    // build number of the scene to load or unload / -1 for "by name" or "by scene"
    int buildNumber = -1;
    // unload of a given scene: that scene / null
    Scene* unloadTarget = nullptr;
    LoadSceneMode mode = LoadSceneMode::Additive;

    // Stays 0 for an unload or a scene built by code until Complete sets 1; only a content file
    // reports steps between.
    float progress = 0.0f;
    bool done = false;
    std::string error;
    // the loaded scene (load) / null
    Scene* scene = nullptr;
    std::vector<Callback> callbacks;

    // load work: the scene being built (not loaded yet) and, for a content file, its loader
    Scene* staging = nullptr;
    std::unique_ptr<ContentLoader> loader;
    std::string file;
    SceneManager::SceneBuilder build;
};

}  // namespace scene_detail

using scene_detail::Operation;

namespace {

// Compares addresses and does not read `scene`, so the pointer of a scene already freed may be
// passed.
bool IsLoaded(World& world, const Scene* scene) {
    if (!scene) return false;
    const std::vector<Scene*> loaded = world.LoadedScenes();
    return std::find(loaded.begin(), loaded.end(), scene) != loaded.end();
}

}  // namespace

// ---- AsyncOperation -------------------------------------------------------------------------

float AsyncOperation::Progress() const {
    return state_ ? state_->progress : 0.0f;
}

// A handle with no operation never counts as done, so a loop waiting on one would not end.
bool AsyncOperation::IsDone() const {
    return state_ && state_->done;
}

const std::string& AsyncOperation::Error() const {
    static const std::string none;
    return state_ ? state_->error : none;
}

Scene* AsyncOperation::GetScene() const {
    // `lifetime` is tested before `world` is dereferenced below. The scene may have been unloaded
    // since the load, so its pointer is given out only while the world still lists it.
    if (!state_ || !state_->done || state_->lifetime.expired()) return nullptr;
    return IsLoaded(*state_->world, state_->scene) ? state_->scene : nullptr;
}

const std::string& AsyncOperation::SceneName() const {
    static const std::string none;
    return state_ ? state_->sceneName : none;
}

void AsyncOperation::OnCompleted(std::function<void()> callback, const Object* owner) {
    if (!state_ || !callback) return;
    Ref<Object> ownerRef(const_cast<Object*>(owner));
    // Nothing would run a callback stored after Complete, so it is called here, before OnCompleted
    // returns.
    if (state_->done) {
        if (!owner || ownerRef) callback();
        return;
    }
    state_->callbacks.push_back({std::move(callback), ownerRef});
}

// ---- SceneManager ---------------------------------------------------------------------------

SceneManager::SceneManager(World& world) : world_(world) {
    world_.AddFrameHook(FramePhase::FrameEnd, this, [this] { Process(); });
}

SceneManager::~SceneManager() {
    world_.RemoveFrameHooks(this);
    // The world's scenes are gone by now; pending work is dropped without touching them.
    for (const auto& op : queue_) {
        // Handles may keep the operation alive after this, so it must not hold on to a loader or
        // scene of this world.
        op->staging = nullptr;
        op->loader.reset();
    }
}

int SceneManager::AddScene(std::string name, std::string contentFile) {
    buildList_.push_back({std::move(name), std::move(contentFile), nullptr});
    return static_cast<int>(buildList_.size()) - 1;
}

int SceneManager::AddScene(std::string name, SceneBuilder build) {
    buildList_.push_back({std::move(name), {}, std::move(build)});
    return static_cast<int>(buildList_.size()) - 1;
}

// The first match wins: a later entry with the same name can be loaded by its number only.
int SceneManager::BuildNumberOf(std::string_view name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::string_view SceneManager::NameOf(int buildNumber) const {
    if (buildNumber < 0 || buildNumber >= SceneCountInBuildList()) return {};
    return buildList_[static_cast<std::size_t>(buildNumber)].name;
}

AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    return Load(BuildNumberOf(name), mode,
                "no scene named \"" + std::string(name) + "\" in the build list");
}

AsyncOperation SceneManager::LoadSceneAsync(int buildNumber, LoadSceneMode mode) {
    return Load(buildNumber, mode,
                "no scene with build number " + std::to_string(buildNumber) + " in the build list");
}

AsyncOperation SceneManager::Load(int buildNumber, LoadSceneMode mode, std::string unknown) {
    auto op = std::make_shared<Operation>();
    op->kind = Operation::Kind::Load;
    op->mode = mode;
    op->world = &world_;
    op->lifetime = lifetime_;
    // The -1 that BuildNumberOf gives for an unknown name ends here too. The handle returned is
    // done already, with its error set.
    if (buildNumber < 0 || buildNumber >= SceneCountInBuildList())
        return Failed(std::move(op), "cannot load the scene: " + unknown);
    const Entry& entry = buildList_[static_cast<std::size_t>(buildNumber)];
    // The entry is copied, because scenes added while the load waits can move the list's elements.
    op->sceneName = entry.name;
    op->buildNumber = buildNumber;
    op->file = entry.file;
    op->build = entry.build;
    queue_.push_back(op);
    return AsyncOperation(std::move(op));
}

AsyncOperation SceneManager::UnloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<Operation>();
    op->sceneName = std::string(name);
    return Unload(std::move(op));
}

AsyncOperation SceneManager::UnloadSceneAsync(int buildNumber) {
    auto op = std::make_shared<Operation>();
    op->buildNumber = buildNumber;
    op->sceneName = std::string(NameOf(buildNumber));
    return Unload(std::move(op));
}

AsyncOperation SceneManager::UnloadSceneAsync(Scene& scene) {
    auto op = std::make_shared<Operation>();
    op->unloadTarget = &scene;
    op->sceneName = scene.Name();
    return Unload(std::move(op));
}

// The target is looked up only when its turn comes, so an unload asked for right after the load of
// the same scene can find it loaded.
AsyncOperation SceneManager::Unload(std::shared_ptr<Operation> op) {
    op->kind = Operation::Kind::Unload;
    op->world = &world_;
    op->lifetime = lifetime_;
    queue_.push_back(op);
    return AsyncOperation(std::move(op));
}

AsyncOperation SceneManager::Failed(std::shared_ptr<Operation> op, std::string error) {
    Complete(*op, std::move(error));
    return AsyncOperation(std::move(op));
}

// The result is in place before the callbacks run, so they see the operation as done. They are
// moved out first: one that calls OnCompleted on the same operation is served at once and cannot
// grow the list being walked.
void SceneManager::Complete(Operation& op, std::string error) {
    op.error = std::move(error);
    op.done = true;
    op.progress = 1.0f;
    op.loader.reset();
    op.staging = nullptr;
    if (!op.error.empty()) world_.GetLog().Error(op.error);
    std::vector<Operation::Callback> callbacks = std::move(op.callbacks);
    op.callbacks.clear();
    // A callback whose owner was never set runs in any case; one whose owner was set and is empty
    // now is skipped.
    for (Operation::Callback& c : callbacks)
        if (!c.owner.WasSet() || c.owner) c.call();
}

void SceneManager::Process() {
    content_internal::CurrentWorldScope current(world_);
    std::size_t budget = workPerFrame_;
    // Work asked for while this runs (by hooks or callbacks) waits for the next frame.
    std::size_t count = queue_.size();
    while (count > 0 && !queue_.empty()) {
        // Shares ownership, since pop_front drops the queue's share while the operation is still
        // in use.
        std::shared_ptr<Operation> op = queue_.front();
        if (op->kind == Operation::Kind::Unload) {
            // Unloads cost no budget and leave the queue before their hooks run. A load stays at
            // the front until it is done, so PendingCount still includes it during its callbacks.
            queue_.pop_front();
            --count;
            FinishUnload(*op);
            continue;
        }
        // An unfinished load keeps its place and holds up what is behind it. The budget is shared:
        // of 256 units, a load that needs 100 leaves 156 for the next.
        if (!Advance(*op, budget)) return;
        queue_.pop_front();
        --count;
    }
}

bool SceneManager::Advance(Operation& op, std::size_t& budget) {
    if (!op.staging) {
        op.staging = &world_.CreateScene(op.sceneName, op.buildNumber, false);
        if (!op.file.empty())
            op.loader = std::make_unique<ContentLoader>(world_, *op.staging, op.file);
    }
    Scene& staging = *op.staging;
    if (op.loader) {
        if (budget == 0) return false;
        // One unit at a time keeps the budget exact without the loader counting for us.
        while (budget > 0 && !op.loader->Finished()) {
            op.loader->Step(1);
            --budget;
        }
        if (!op.loader->Finished()) {
            // Capped because Commit and the creation hooks are still to come: 0.995 is reported as
            // 0.99, so a caller waiting for 1 waits for Complete.
            op.progress = std::min(op.loader->Progress(), 0.99f);
            return false;
        }
        // Commit is tried only after staging without a fault and sets Error() when it fails, so
        // Error() holds a value in this branch. The message is built before Complete drops the
        // loader.
        if (op.loader->Error() || !op.loader->Commit()) {
            const std::string error =
                "cannot load the scene \"" + op.sceneName + "\": " + op.loader->Error()->ToString();
            world_.UnloadSceneNow(staging);
            Complete(op, error);
            return true;
        }
    } else {
        // A builder runs whole in one frame and costs one unit, whatever its size. With neither
        // file nor builder the scene is loaded empty.
        if (budget == 0) return false;
        --budget;
        if (op.build) op.build(staging);
    }
    op.scene = &staging;
    op.loader.reset();
    world_.FinishSceneLoad(staging);
    // The hooks just run may have unloaded the new scene; the others then stay. Otherwise it
    // becomes active first, so that the active role does not rest on a scene about to go.
    if (op.mode == LoadSceneMode::Single && IsLoaded(world_, &staging)) {
        world_.SetActiveScene(staging);
        for (Scene* other : world_.LoadedScenes())
            if (other != &staging) world_.UnloadSceneNow(*other);
    }
    Complete(op, {});
    return true;
}

void SceneManager::FinishUnload(Operation& op) {
    Scene* target = nullptr;
    // The given scene may have been unloaded while this waited, so it is used only if its address
    // is still listed.
    if (op.unloadTarget) {
        if (IsLoaded(world_, op.unloadTarget)) target = op.unloadTarget;
    } else {
        for (Scene* scene : world_.LoadedScenes()) {
            // A build number of 0 or more decides alone; the name counts only without one. Of two
            // loaded scenes with build number 1, the one loaded first is taken.
            const bool match = op.buildNumber >= 0 ? scene->BuildIndex() == op.buildNumber
                                                   : scene->Name() == op.sceneName;
            if (match) {
                target = scene;
                break;
            }
        }
    }
    if (!target) {
        const std::string what = op.buildNumber >= 0 && !op.unloadTarget
                                     ? "with build number " + std::to_string(op.buildNumber)
                                     : "named \"" + op.sceneName + "\"";
        Complete(op, "cannot unload the scene: no loaded scene " + what);
        return;
    }
    world_.UnloadSceneNow(*target);
    Complete(op, {});
}

Scene& SceneManager::ActiveScene() const {
    return world_.ActiveScene();
}

void SceneManager::SetActiveScene(Scene& scene) {
    world_.SetActiveScene(scene);
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    return world_.LoadedScenes();
}

Scene* SceneManager::GetLoadedScene(std::string_view name) const {
    for (Scene* scene : world_.LoadedScenes())
        if (scene->Name() == name) return scene;
    return nullptr;
}

}  // namespace duorun
