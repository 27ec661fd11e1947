// World: owns everything of one running game: scenes and their objects, time, the shared
// random generator, the preferences store, the log, timed routines, and every piece of
// class-wide state (reached through Get<T>()), so that each test starts from a clean slate.
//
// One frame, Step(dt):
//   1. advance time (scaled and unscaled);
//   2. OnStart for behaviours that have not had it;
//   3. fixed physics steps: OnPhysicsStep, routines waiting for a physics step, the motion
//      hooks (tweens on the physics clock), then the physics hooks (contact detection and
//      OnContact calls), so that contacts see all of a step's motion;
//   4. the input hooks (pointer and drag events to UI elements);
//   5. OnUpdate; routines waiting for the next frame, for time or for a condition; the
//      after-update hooks (tweens);
//   6. OnLateUpdate;
//   7. routines waiting for the end of the frame;
//   8. deferred destruction (disable and destroy hooks, then the memory goes), then the
//      frame-end hooks.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "host/core/behaviour_lists.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/preferences.h"
#include "host/core/random.h"
#include "host/core/ref.h"
#include "host/core/routine_scheduler.h"
#include "host/core/scene.h"
#include "host/core/time.h"

namespace duorun {

class Behaviour;

enum class FramePhase { PhysicsMotion, Physics, Input, AfterUpdate, FrameEnd, Count };

namespace detail {
// Safe to call from any thread: two threads may take their first id of a type at once.
inline std::size_t NextTypeId() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}
// A small dense number per type, for indexing the world's per-type storage.
template <class T>
std::size_t TypeId() {
    static const std::size_t id = NextTypeId();
    return id;
}
}  // namespace detail

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world that objects, refs and class-wide state resolve against: the most recently
    // constructed one that still lives, unless another was made current. When the current
    // world goes, the most recently constructed world still alive (on this thread) takes over.
    static World* Current();
    void MakeCurrent();
    // A number from 1 to kMaxWorlds that no other living world of the process has. It is the
    // top byte of every generation the world issues, so a Ref (or a tween handle) made in one
    // world never resolves in another, and a handle stays two integers wide.
    static constexpr std::uint32_t kMaxWorlds = 255;
    std::uint32_t Tag() const { return tag_; }

    // ---- the frame
    void Step(float deltaTime);
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Random& GetRandom() { return random_; }
    Log& GetLog() { return log_; }
    RoutineScheduler& Routines() { return routines_; }
    PreferencesStore& Prefs() { return *prefs_; }
    void SetPreferences(std::unique_ptr<PreferencesStore> prefs);

    // Engine modules hook into the frame at the phases above; `key` (never null) removes them
    // again.
    void AddFrameHook(FramePhase phase, const void* key, std::function<void()> hook);
    void RemoveFrameHooks(const void* key);

    // ---- per-world storage for class-wide state, made on first use
    template <class T>
    T& Get() {
        const std::size_t id = detail::TypeId<T>();
        if (id >= storage_.size()) storage_.resize(id + 1);
        if (!storage_[id]) {
            auto holder = std::make_unique<Holder<T>>(*this);
            storageOrder_.push_back(id);
            storage_[id] = std::move(holder);
        }
        return static_cast<Holder<T>*>(storage_[id].get())->value;
    }
    template <class T>
    T* TryGet() {
        const std::size_t id = detail::TypeId<T>();
        if (id >= storage_.size() || !storage_[id]) return nullptr;
        return &static_cast<Holder<T>*>(storage_[id].get())->value;
    }

    // ---- scenes and objects
    // A new, active object at the root of `scene` (the active scene when null).
    GameObject& CreateObject(std::string name, Scene* scene = nullptr);
    // With `loaded` false the scene is still being built: its objects read as inactive, run no
    // hooks and are not found by lookups, and it is not among the loaded scenes, until
    // FinishSceneLoad. Unloading it frees its objects without any hook.
    Scene& CreateScene(std::string name, int buildIndex = -1, bool loaded = true);
    // Marks a scene made with `loaded` false as loaded and last in load order, then runs the
    // creation and enable hooks of its objects root by root, in hierarchy order; the whole
    // scene reads as active before the first hook runs.
    void FinishSceneLoad(Scene& scene);
    Scene& ActiveScene() const { return *activeScene_; }
    void SetActiveScene(Scene& scene);
    // Regular scenes, in load order.
    std::vector<Scene*> LoadedScenes() const;
    // Calls visit(Scene&) for each of them, in load order; builds no list.
    template <class F>
    void ForEachLoadedScene(F&& visit) const {
        for (const auto& s : scenes_)
            if (s->Kind() == SceneKind::Regular && s->IsLoaded()) visit(*s);
    }
    Scene* FindScene(std::string_view name) const;
    Scene* FindSceneByBuildIndex(int buildIndex) const;
    Scene& KeepAliveScene() { return *keepAlive_; }
    Scene& TemplateScene() { return *templates_; }
    // Unloads a scene at once: disable and destroy hooks for its objects, then it goes.
    void UnloadSceneNow(Scene& scene);
    // Moves a root object (and its tree) into the set that survives scene unloads.
    void KeepAlive(GameObject& object);
    // Moves a root object (and its tree) to another scene's root.
    void MoveToScene(GameObject& object, Scene& scene);
    // Moves several root objects at once: all of them are in `scene` before the hooks of
    // those that became active run, in the given order.
    void MoveToScene(const std::vector<GameObject*>& roots, Scene& scene);

    // Destruction at the end of the current frame (or of the next Step when no frame runs).
    // Destroying an object destroys its children. The Transform cannot be destroyed.
    void Destroy(Object* object);
    void Destroy(Object& object) { Destroy(&object); }
    template <class T>
    void Destroy(const Ref<T>& ref) {
        Destroy(static_cast<Object*>(ref.Get()));
    }
    // Runs the pending destructions now (for tools and for tear-down outside a frame).
    void ProcessDestroyed();
    // For a tree kept to be used again as new (a pool's copy that starts afresh at each use):
    // runs the destroy hooks of the components created in it, as a destruction would, and
    // forgets that their creation and start hooks ran, so that its next activation runs them
    // again. Meant for a tree inactive in the hierarchy (what is still enabled is disabled
    // first). The tree and its memory stay; false when a hook destroyed it.
    bool ForgetLifecycle(GameObject& root);

    // The first component of type T on an object active in the hierarchy, in scene load
    // order (then the keep-alive set) and hierarchy order, including objects whose creation
    // hook has not run yet.
    template <class T>
    T* FindFirstObjectOfType() {
        T* found = nullptr;
        VisitActiveObjects([&](GameObject& o) {
            found = o.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() {
        std::vector<T*> out;
        VisitActiveObjects([&](GameObject& o) {
            o.GetComponents(out);
            return false;
        });
        return out;
    }
    GameObject* FindObjectByName(std::string_view name);
    // Calls visit(GameObject&) for every object active in the hierarchy, in the order the
    // lookups above use, until it returns true. Builds no list (a renderer walks the scene
    // with it every frame).
    template <class F>
    void ForEachActiveObject(F&& visit) {
        VisitActiveObjects(visit);
    }

    // Calls OnContact(other) on every enabled behaviour of `self`.
    void DeliverContact(GameObject& self, GameObject& other);

    // Changes whenever an object moves to another parent, so caches of world placement built
    // on Transform::Version() know that a chain of parents changed.
    std::uint64_t HierarchyVersion() const { return hierarchyVersion_; }
    void BumpHierarchyVersion() { ++hierarchyVersion_; }

    // ---- the journal of moved transforms
    // Once asked for, the world lists every transform whose placement changes (its own local
    // placement or its parent), once until the list is read, so that a cache of world
    // placements (physics) re-places only what moved below those, instead of checking
    // everything. Off until a module asks for it.
    void KeepMoveJournal() { keepMoveJournal_ = true; }
    bool KeepsMoveJournal() const { return keepMoveJournal_; }
    void NoteMoved(Transform& transform);
    // Calls `read(transform)` for every listed transform that still lives, in the order they
    // moved first, and empties the list.
    template <class F>
    void ReadMoveJournal(F&& read) {
        // Reading may move more; those join the next reading.
        movedReading_.swap(moved_);
        for (const Ref<Transform>& ref : movedReading_)
            if (Transform* t = ref.Get()) {
                ClearJournaled(*t);
                read(*t);
            }
        movedReading_.clear();
    }

    // ---- application
    // Asks the program to stop after this frame.
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // The application quits: OnQuit for every enabled behaviour, then the preferences are
    // written. Runs once.
    void Quit();

    // ---- object table, for Ref
    ObjectHandle Register(Object* object);
    void Unregister(Object* object);
    Object* Resolve(ObjectHandle handle) const {
        if (handle.index == 0 || handle.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[handle.index];
        return s.generation == handle.generation ? s.object : nullptr;
    }
    std::size_t LiveObjectCount() const { return liveObjects_; }

    // ---- lifecycle plumbing used by GameObject and Component
    void OnComponentAttached(Component& component);
    void OnActivated(GameObject& object);
    void OnDeactivating(GameObject& object);
    void OnComponentEnabledChanged(Component& component);
    // Empty when `behaviour` may start a routine now / else why not: its object is inactive, or
    // it is inside its own disable or destroy hook (a routine started there would outlive it).
    const char* RoutineRefusal(const Behaviour& behaviour) const;
    // A behaviour's memory goes: it leaves the frame list if it is still on it.
    void OnBehaviourFreed(Behaviour& behaviour);
    // Takes a behaviour off one of the lists the frame walks.
    void Unlist(Behaviour& behaviour, BehaviourListKind list);

private:
    struct StorageBase {
        virtual ~StorageBase() = default;
    };
    template <class T>
    struct Holder final : StorageBase {
        explicit Holder(World& world) : value(Make(world)) {}
        static T Make(World& world) {
            if constexpr (std::is_constructible_v<T, World&>) {
                return T(world);
            } else {
                (void)world;
                return T();
            }
        }
        T value;
    };
    using Slot = ObjectSlot;
    // Makes `world` (or none) current, with its table of objects.
    static void SetCurrent(World* world);
    struct FrameHook {
        const void* key;
        std::function<void()> hook;
    };

    template <class F>
    void VisitActiveObjects(F&& visit) {
        // Regular scenes in load order, then the keep-alive set; no list is built, so lookups
        // allocate nothing.
        for (const auto& scene : scenes_) {
            if (scene->Kind() != SceneKind::Regular || !scene->IsLoaded()) continue;
            for (const auto& root : scene->Roots())
                if (VisitTree(*root, visit)) return;
        }
        for (const auto& root : keepAlive_->Roots())
            if (VisitTree(*root, visit)) return;
    }
    template <class F>
    static bool VisitTree(GameObject& object, F& visit) {
        if (!object.ActiveSelf()) return false;
        if (visit(object)) return true;
        for (const auto& child : object.Children())
            if (VisitTree(*child, visit)) return true;
        return false;
    }
    // Moves a root object's tree to `scene` without running hooks.
    void MoveRoot(GameObject& object, Scene& scene);

    // Scratch storage for tree walks: a walk leases one list of object handles and gives it
    // back when it ends; hooks that start walks of their own lease the next list. Handles,
    // not pointers, so that a walk notices objects that hooks freed.
    class TreeLease {
    public:
        explicit TreeLease(World& world);
        ~TreeLease();
        TreeLease(const TreeLease&) = delete;
        TreeLease& operator=(const TreeLease&) = delete;
        std::vector<ObjectHandle>& list;

    private:
        World& world_;
    };
    // Appends `root` and its descendants, parents before children; with `activeOnly`, the
    // subtrees under an inactive object are left out.
    static void AppendTree(GameObject& root, std::vector<ObjectHandle>& out, bool activeOnly);
    GameObject* Alive(ObjectHandle handle) const {
        return static_cast<GameObject*>(Resolve(handle));
    }
    // Creation and enable hooks for every object of `tree` that is (still) active, in order,
    // wherever hooks have moved it meanwhile.
    void RunActivation(const std::vector<ObjectHandle>& tree);
    void ActivateRoots(const std::vector<ObjectHandle>& roots);
    // Disable hooks for what is still enabled and destroy hooks for what was created, over the
    // whole tree; true when any hook ran (which may have added more to the tree).
    bool RetireHooks(GameObject& root);
    // While the world retires a tree (destruction or unloading), nothing in it is enabled.
    bool InRetiringTree(const GameObject& object) const;

    void RunHooks(FramePhase phase);
    void CompactHooks();
    void CreateAndEnable(Component& component);
    void EnableHook(Component& component);
    void DisableHook(Component& component);
    void FreeObject(GameObject& object);
    void FreeComponent(Component& component);
    // Lists an enabled behaviour in the list of all of them and in each hook's list whose
    // hook it is not known to leave empty, after the ones listed before.
    void ListForFrame(Behaviour& behaviour);
    void UnlistForFrame(Behaviour& behaviour);
    void CompactBehaviourList(BehaviourListKind list);
    // Calls `call` for every started behaviour of one list, in the order they were listed.
    template <class F>
    void ForEachListed(BehaviourListKind list, F&& call);
    void RunStarts();

    // declared first so that it outlives everything registered in it
    std::vector<Slot> slots_{1};
    std::vector<std::uint32_t> freeSlots_;
    std::size_t liveObjects_ = 0;

    const std::uint32_t tag_;
    Time time_;
    Random random_;
    Log log_;
    std::unique_ptr<PreferencesStore> prefs_;
    RoutineScheduler routines_{time_};

    std::vector<std::unique_ptr<StorageBase>> storage_;
    std::vector<std::size_t> storageOrder_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keepAlive_ = nullptr;
    Scene* templates_ = nullptr;

    // Enabled behaviours in the order they were enabled (BehaviourListKind); null marks a
    // removed entry, and a list is compacted once those are half of it.
    struct BehaviourList {
        std::vector<Behaviour*> entries;
        std::size_t holes = 0;
    };
    BehaviourList behaviourLists_[kBehaviourListCount];
    int walkingBehaviourLists_ = 0;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<Ref<Behaviour>> startingNow_;
    std::vector<Ref<Object>> pendingDestroy_;
    // a deque, so that a hook added while the phase runs leaves the running one in place
    std::deque<FrameHook> hooks_[static_cast<int>(FramePhase::Count)];
    static constexpr std::size_t kFrameHooksKept = 48;
    // the entries of each list in use; the slots behind are kept for later hooks
    std::size_t hooksUsed_[static_cast<int>(FramePhase::Count)] = {};
    int runningHooks_ = 0;
    // some entry of hooks_ was removed and is still in its list
    bool hooksRemoved_ = false;
    // the lists TreeLease hands out; a deque, so that leasing one more moves none
    std::deque<std::vector<ObjectHandle>> treeScratch_;
    std::size_t treeLeases_ = 0;
    // trees being retired right now (destroyed or unloaded)
    int retiring_ = 0;

    std::uint64_t hierarchyVersion_ = 1;
    bool keepMoveJournal_ = false;
    std::vector<Ref<Transform>> moved_;
    std::vector<Ref<Transform>> movedReading_;
    static void ClearJournaled(Transform& transform);
    bool quitRequested_ = false;
    bool quitRan_ = false;
    bool tearingDown_ = false;
};

}  // namespace duorun
