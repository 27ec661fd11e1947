/*
 * Runs a world of scenes, objects and components: it hands out handles that go stale when their
 * object is freed, calls the lifecycle hooks and steps the frame. An object registers with the
 * thread's current world as it is built, so a world must be current first. Destroy just queues an
 * object; ProcessDestroyed runs its last hooks and frees it late in Step, while unloading a scene
 * frees its objects at once. Hooks may create, move or free objects, so tree walks list handles
 * beforehand and resolve them again around the hooks. Frame walks use lists of behaviours in which
 * removal leaves holes until no walk is running.
 */
#include "host/core/world.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "host/core/behaviour.h"
#include "host/core/component_cast.h"
#include "host/core/slot_reuse.h"

namespace duorun {
namespace {

// Change this through SetCurrent, which also refreshes the copy of the slot table's address and
// size kept for the thread.
thread_local World* g_current = nullptr;
// the worlds alive on this thread, in the order they were made
thread_local std::vector<World*> g_alive;

// The tags of the living worlds of the process.
std::mutex g_tagsMutex;
// Shared by all threads, as worlds on different threads need different tags too. Bit 0 stays
// unused because tags start at 1.
std::bitset<World::kMaxWorlds + 1> g_tagsInUse;

// Takes the lowest free tag, so the tag of a dead world is handed out again. A tag must fit the
// top eight bits of a slot's generation, which limits how many worlds can live together.
std::uint32_t TakeWorldTag() {
    std::lock_guard<std::mutex> lock(g_tagsMutex);
    for (std::uint32_t tag = 1; tag <= World::kMaxWorlds; ++tag) {
        if (!g_tagsInUse[tag]) {
            g_tagsInUse[tag] = true;
            return tag;
        }
    }
    std::fputs("duorun: more than 255 worlds alive at once\n", stderr);
    std::abort();
}

void ReturnWorldTag(std::uint32_t tag) {
    std::lock_guard<std::mutex> lock(g_tagsMutex);
    g_tagsInUse[tag] = false;
}

// The low 24 bits of a generation count the uses of a slot and the top eight hold the world's tag:
// the first use under tag 2 is 0x02000001.
constexpr std::uint32_t kUseMask = 0x00FFFFFFu;

}  // namespace

// ---- objects and refs ---------------------------------------------------------------------

Object::Object() : world_(World::Current()) {
    if (!world_) {
        std::fputs("duorun: an object was made with no world current\n", stderr);
        std::abort();
    }
    handle_ = world_->Register(this);
}

// The object leaves the world it was made in, whichever is current now, so that world must still
// be alive.
Object::~Object() {
    world_->Unregister(this);
}

namespace detail {
thread_local constinit CurrentObjects g_currentObjects;
}  // namespace detail

// Copies the slot table's address and size for the thread. The copy goes stale when the table
// grows, so the function has to be called again then, even for the same world.
void World::SetCurrent(World* world) {
    g_current = world;
    detail::g_currentObjects =
        world ? detail::CurrentObjects{world->slots_.data(), world->slots_.size()}
              : detail::CurrentObjects{};
}

ObjectHandle World::Register(Object* object) {
    // Remembered so that a change of capacity after taking the slot shows that the table grew.
    const std::size_t room = slots_.capacity();
    const std::uint32_t index = TakeSlot(slots_, freeSlots_);
    // The table may have grown and moved.
    if (g_current == this) SetCurrent(this);
    // The frame lists, the starts to run and the journal of moved transforms grow with the
    // table, so that enabling behaviours or moving objects in play (a pooled copy taken) finds
    // room waiting.
    if (slots_.capacity() != room) {
        for (BehaviourList& list : behaviourLists_) list.entries.reserve(slots_.capacity());
        pendingStart_.reserve(slots_.capacity());
        startingNow_.reserve(slots_.capacity());
        moved_.reserve(slots_.capacity());
        movedReading_.reserve(slots_.capacity());
    }
    Slot& slot = slots_[index];
    // Tags start at 1, so a generation of 0 means a slot that was not used before; it begins at
    // use 1. A reused slot had its count raised when its last object left.
    if (slot.generation == 0) slot.generation = (tag_ << 24) | 1u;
    slot.object = object;
    ++liveObjects_;
    return {index, slot.generation};
}

void World::Unregister(Object* object) {
    const ObjectHandle h = object->Handle();
    Slot& slot = slots_[h.index];
    slot.object = nullptr;
    --liveObjects_;
    // A slot whose count of uses would wrap is never used again, so no old handle can match
    // a new object.
    if ((slot.generation & kUseMask) == kUseMask) {
        // A count of 0 is on no handle given out, so the handles of the last use go stale as well.
        // The slot stays off the free list.
        slot.generation = tag_ << 24;
        return;
    }
    // From here on, handles to the freed object no longer match the slot.
    ++slot.generation;
    freeSlots_.push_back(h.index);
}

// ---- construction -------------------------------------------------------------------------

World::World() : tag_(TakeWorldTag()), prefs_(std::make_unique<MemoryPreferences>()) {
    prefs_->SetLog(&log_);
    g_alive.push_back(this);
    SetCurrent(this);
    auto& main = CreateScene("Main", -1);
    // CreateObject falls back on the active scene when it is given none, so there has to be one
    // from the start.
    activeScene_ = &main;
    scenes_.push_back(std::make_unique<Scene>(*this, "KeepAlive", -1, SceneKind::KeepAlive));
    keepAlive_ = scenes_.back().get();
    scenes_.push_back(std::make_unique<Scene>(*this, "Templates", -1, SceneKind::Templates));
    templates_ = scenes_.back().get();
    // Room for the engine modules' hooks and those that come and go in play (particle systems
    // enabled and disabled), so that hooking one rarely takes new room.
    for (auto& list : hooks_) list.resize(kFrameHooksKept);
}

World::~World() {
    // Another world that was current becomes current again at the end; null means that this one
    // was.
    World* const restore = g_current == this ? nullptr : g_current;
    SetCurrent(this);
    // Makes the lifecycle entry points return early. OnBehaviourFreed depends on it too: it would
    // otherwise use old positions in the lists emptied below.
    tearingDown_ = true;
    routines_.Clear();
    // Objects go before the class-wide state; no hooks run on tear-down.
    for (BehaviourList& list : behaviourLists_) list.entries.clear();
    scenes_.clear();
    // Reverse of the recorded order, so an entry can still use those listed before it while it is
    // being freed.
    for (auto it = storageOrder_.rbegin(); it != storageOrder_.rend(); ++it) storage_[*it].reset();
    prefs_.reset();
    std::erase(g_alive, this);
    ReturnWorldTag(tag_);
    // When this world was the current one, the youngest of those left on the thread takes its
    // place, or none.
    SetCurrent(restore ? restore : (g_alive.empty() ? nullptr : g_alive.back()));
}

World* World::Current() {
    return g_current;
}

void World::MakeCurrent() {
    if (g_current != this) SetCurrent(this);
}

// A null store means a fresh in-memory one, so that Step and Quit can use the preferences without
// a check. A store that already has a log keeps it.
void World::SetPreferences(std::unique_ptr<PreferencesStore> prefs) {
    prefs_ = prefs ? std::move(prefs) : std::make_unique<MemoryPreferences>();
    if (!prefs_->GetLog()) prefs_->SetLog(&log_);
}

// A null key marks a removed hook, so `key` must not be null. Several hooks may share one key and
// are then removed together.
void World::AddFrameHook(FramePhase phase, const void* key, std::function<void()> hook) {
    auto& list = hooks_[static_cast<int>(phase)];
    std::size_t& used = hooksUsed_[static_cast<int>(phase)];
    // a slot that a compaction left behind first: hooks that come and go (a particle system
    // enabled again and again) take no new room
    if (used < list.size()) {
        list[used] = {key, std::move(hook)};
    } else {
        list.push_back({key, std::move(hook)});
    }
    ++used;
}

void World::RemoveFrameHooks(const void* key) {
    for (int phase = 0; phase < static_cast<int>(FramePhase::Count); ++phase) {
        auto& list = hooks_[phase];
        for (std::size_t i = 0; i < hooksUsed_[phase]; ++i)
            if (list[i].key == key) {
                // Only the key is cleared here; the function stays in place until the compaction,
                // so a hook can remove itself while it is running.
                list[i].key = nullptr;
                hooksRemoved_ = true;
            }
    }
    CompactHooks();
}

void World::CompactHooks() {
    // Entries stay in place while a phase runs; removed ones go afterwards, and the slots
    // behind stay for later hooks.
    if (runningHooks_ > 0 || !hooksRemoved_) return;
    for (int phase = 0; phase < static_cast<int>(FramePhase::Count); ++phase) {
        auto& list = hooks_[phase];
        std::size_t& used = hooksUsed_[phase];
        std::size_t kept = 0;
        // With hooks A, removed, C in use, C moves to slot 1, slot 2 is emptied and the count goes
        // from 3 to 2. The order of the hooks left is kept.
        for (std::size_t i = 0; i < used; ++i) {
            if (!list[i].key) continue;
            if (kept != i) list[kept] = std::move(list[i]);
            ++kept;
        }
        // Emptied so that the functions, and whatever they captured, are let go now rather than
        // when the slot is used again.
        for (std::size_t i = kept; i < used; ++i) list[i] = FrameHook{};
        used = kept;
    }
    hooksRemoved_ = false;
}

void World::RunHooks(FramePhase phase) {
    auto& list = hooks_[static_cast<int>(phase)];
    // A reference, so a hook added to this phase while it runs is called in the same pass.
    const std::size_t& used = hooksUsed_[static_cast<int>(phase)];
    // A count rather than a flag: when a hook leads to another run of hooks, compaction waits for
    // the outermost one.
    ++runningHooks_;
    for (std::size_t i = 0; i < used; ++i)
        if (list[i].key) list[i].hook();
    --runningHooks_;
    CompactHooks();
}

// ---- scenes -------------------------------------------------------------------------------

Scene& World::CreateScene(std::string name, int buildIndex, bool loaded) {
    auto scene = std::make_unique<Scene>(*this, std::move(name), buildIndex, SceneKind::Regular);
    Scene& ref = *scene;
    // A scene made unloaded is left out of LoadedScenes and refused by SetActiveScene until
    // FinishSceneLoad has run on it.
    ref.loaded_ = loaded;
    // Regular scenes stay ahead of the keep-alive and template scenes, in load order.
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [](const auto& s) { return s->Kind() != SceneKind::Regular; });
    scenes_.insert(it, std::move(scene));
    return ref;
}

void World::SetActiveScene(Scene& scene) {
    if (scene.Kind() == SceneKind::Regular && scene.IsLoaded()) activeScene_ = &scene;
}

// Moves the scene behind the other regular ones, so that the list follows the order in which loads
// finished, then runs the hooks of its objects. A second call for a loaded scene does nothing.
void World::FinishSceneLoad(Scene& scene) {
    if (scene.Kind() != SceneKind::Regular || scene.loaded_) return;
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    auto end = std::find_if(scenes_.begin(), scenes_.end(),
                            [](const auto& s) { return s->Kind() != SceneKind::Regular; });
    scenes_.insert(end, std::move(owned));
    // Set before the hooks run, so that they already find this scene among the loaded ones.
    scene.loaded_ = true;
    // The roots present now are the ones being loaded. Their whole forest is listed before the
    // first hook, so an object that a hook moves away (a singleton found early moves itself to
    // the keep-alive set) still gets its own hooks in its turn.
    TreeLease roots(*this);
    for (const auto& root : scene.roots_) roots.list.push_back(root->Handle());
    ActivateRoots(roots.list);
}

std::vector<Scene*> World::LoadedScenes() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s->Kind() == SceneKind::Regular && s->IsLoaded()) out.push_back(s.get());
    return out;
}

// Scenes still loading are found too, unlike in LoadedScenes. Among equal names the first in the
// list wins.
Scene* World::FindScene(std::string_view name) const {
    for (const auto& s : scenes_)
        if (s->Kind() == SceneKind::Regular && s->Name() == name) return s.get();
    return nullptr;
}

Scene* World::FindSceneByBuildIndex(int buildIndex) const {
    for (const auto& s : scenes_)
        if (s->Kind() == SceneKind::Regular && s->BuildIndex() == buildIndex) return s.get();
    return nullptr;
}

// Disable hooks run first over the active roots, then destroy hooks over all of them; the scene is
// freed after that, within this call. A scene already unloading is left alone, so a hook may ask
// for the same unload again.
void World::UnloadSceneNow(Scene& scene) {
    if (scene.Kind() != SceneKind::Regular || scene.unloading_) return;
    // Together with the raised `retiring_`, this makes InRetiringTree true for the scene's
    // objects, so nothing in it is enabled any more.
    scene.unloading_ = true;
    ++retiring_;
    // Another scene becomes active before any hook runs, so that objects the hooks create
    // land in a scene that stays: the first other loaded scene, or a new empty one.
    if (activeScene_ == &scene) {
        Scene* next = nullptr;
        for (const auto& s : scenes_) {
            if (s.get() != &scene && s->Kind() == SceneKind::Regular && s->IsLoaded()) {
                next = s.get();
                break;
            }
        }
        activeScene_ = next ? next : &CreateScene("Main", -1);
    }
    {
        TreeLease roots(*this);
        for (const auto& root : scene.roots_) roots.list.push_back(root->Handle());
        for (ObjectHandle h : roots.list) {
            // An earlier hook may have freed this root or moved it to another scene, where it
            // lives on.
            GameObject* root = Alive(h);
            if (root && root->scene_ == &scene && root->ActiveInHierarchy()) OnDeactivating(*root);
        }
    }
    // Hooks may create, move or re-enable objects; the scene's roots are walked again until a
    // pass runs no hook, so nothing still listed is freed.
    for (bool ran = true; ran;) {
        ran = false;
        TreeLease roots(*this);
        for (const auto& root : scene.roots_) roots.list.push_back(root->Handle());
        for (ObjectHandle h : roots.list) {
            GameObject* root = Alive(h);
            if (root && root->scene_ == &scene && RetireHooks(*root)) ran = true;
        }
    }
    --retiring_;
    scene.loaded_ = false;
    // Looked up only now, because the hooks may have added or removed scenes.
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const auto& s) { return s.get() == &scene; });
    std::unique_ptr<Scene> owned = std::move(*it);
    scenes_.erase(it);
    owned.reset();
}

// Hands the ownership of a root from one scene to another without running hooks; the callers
// compare the active states. An object that is not among its scene's roots stays where it is.
void World::MoveRoot(GameObject& object, Scene& scene) {
    std::unique_ptr<GameObject> owned = object.scene_->roots_.take(object);
    if (!owned) return;
    object.SetSceneOfTree(scene);
    scene.roots_.push_back(std::move(owned));
}

// Only roots can change scene, so a child is detached first, keeping its world placement. Hooks
// run just when the move changes whether the object is active.
void World::MoveToScene(GameObject& object, Scene& scene) {
    if (object.Parent()) object.GetTransform().SetParent(nullptr, true);
    if (&object.GetScene() == &scene) return;
    const bool wasActive = object.ActiveInHierarchy();
    MoveRoot(object, scene);
    const bool nowActive = object.ActiveInHierarchy();
    if (wasActive && !nowActive) OnDeactivating(object);
    if (!wasActive && nowActive) OnActivated(object);
}

// Moves all the roots before it enables any, so that a creation hook of the first finds the last
// already in the new scene.
void World::MoveToScene(const std::vector<GameObject*>& roots, Scene& scene) {
    const bool sceneRuns = scene.RunsHooks() && scene.IsLoaded();
    TreeLease activated(*this);
    for (GameObject* object : roots) {
        if (object->Parent()) object->GetTransform().SetParent(nullptr, true);
        if (&object->GetScene() == &scene) continue;
        const bool wasActive = object->ActiveInHierarchy();
        // Worked out ahead of the move: the object is a root by now, so its own flag and the
        // target scene decide. The disable hooks can then run while it is still in its old scene.
        const bool willBeActive = sceneRuns && object->ActiveSelf();
        if (wasActive && !willBeActive) OnDeactivating(*object);
        MoveRoot(*object, scene);
        if (!wasActive && willBeActive) activated.list.push_back(object->Handle());
    }
    ActivateRoots(activated.list);
}

// Keeps the whole tree that the object belongs to, as a child cannot change scene without leaving
// its parent.
void World::KeepAlive(GameObject& object) {
    GameObject& root = object.GetTransform().Root().GetGameObject();
    MoveToScene(root, *keepAlive_);
}

GameObject& World::CreateObject(std::string name, Scene* scene) {
    Scene& target = scene ? *scene : *activeScene_;
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), target));
    GameObject& ref = *object;
    // The scene owns the object before any hook runs for it.
    target.roots_.push_back(std::move(object));
    if (ref.ActiveInHierarchy()) OnActivated(ref);
    return ref;
}

GameObject* World::FindObjectByName(std::string_view name) {
    GameObject* found = nullptr;
    VisitActiveObjects([&](GameObject& o) {
        if (o.Name() == name) found = &o;
        return found != nullptr;
    });
    return found;
}

// ---- lifecycle ----------------------------------------------------------------------------

void World::ListForFrame(Behaviour& b) {
    for (int kind = 0; kind < kBehaviourListCount; ++kind) {
        // Keeps a behaviour from being listed twice under one kind, and leaves it out of the kinds
        // whose bit is set in `emptyHooks_`.
        if (b.listIndex_[kind] >= 0 || (b.emptyHooks_ & (1u << kind))) continue;
        auto& entries = behaviourLists_[kind].entries;
        b.listIndex_[kind] = static_cast<std::int32_t>(entries.size());
        entries.push_back(&b);
    }
}

void World::UnlistForFrame(Behaviour& b) {
    for (int kind = 0; kind < kBehaviourListCount; ++kind)
        Unlist(b, static_cast<BehaviourListKind>(kind));
}

void World::Unlist(Behaviour& b, BehaviourListKind kind) {
    std::int32_t& index = b.listIndex_[kind];
    if (index < 0) return;
    BehaviourList& list = behaviourLists_[kind];
    // A hole instead of an erase: the positions stored in the other behaviours stay right, and a
    // walk in progress skips nobody.
    list.entries[static_cast<std::size_t>(index)] = nullptr;
    index = -1;
    ++list.holes;
    CompactBehaviourList(kind);
}

void World::CompactBehaviourList(BehaviourListKind kind) {
    // Only once the holes are half the list, so that unlisting n behaviours costs O(n).
    BehaviourList& list = behaviourLists_[kind];
    // With 10 entries, 4 holes wait (8 is below 10) and the fifth triggers the compaction. During
    // a walk nothing shifts, however many holes there are.
    if (walkingBehaviourLists_ > 0 || list.holes == 0 || list.holes * 2 < list.entries.size())
        return;
    std::erase(list.entries, nullptr);
    for (std::size_t i = 0; i < list.entries.size(); ++i)
        list.entries[i]->listIndex_[kind] = static_cast<std::int32_t>(i);
    list.holes = 0;
}

void World::OnBehaviourFreed(Behaviour& b) {
    if (tearingDown_) return;
    UnlistForFrame(b);
}

template <class F>
void World::ForEachListed(BehaviourListKind kind, F&& call) {
    // Behaviours enabled during the walk join from the next walk on.
    auto& entries = behaviourLists_[kind].entries;
    // The count is fixed up front, but entries are read by index each time, since a call may
    // append to the list and move its storage.
    const std::size_t count = entries.size();
    ++walkingBehaviourLists_;
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = entries[i];
        // An enabled behaviour whose start has not run yet is passed over, so its frame hooks do
        // not come before OnStart.
        if (b && b->started_) call(*b);
    }
    --walkingBehaviourLists_;
    // The calls may have unlisted behaviours from other lists as well, so the outermost walk
    // checks every kind.
    if (walkingBehaviourLists_ == 0)
        for (int k = 0; k < kBehaviourListCount; ++k)
            if (behaviourLists_[k].holes > 0)
                CompactBehaviourList(static_cast<BehaviourListKind>(k));
}

void World::EnableHook(Component& c) {
    // Set before OnEnable, so that a component disabling itself in that hook gets its disable
    // hook.
    c.enableHookRan_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        ListForFrame(*b);
        // `startPending_` keeps a behaviour that is disabled and enabled again before its start
        // from being queued twice.
        if (!b->started_ && !b->startPending_) {
            b->startPending_ = true;
            pendingStart_.push_back(Ref<Behaviour>(b));
        }
    }
    c.OnEnable();
}

void World::DisableHook(Component& c) {
    // Cleared first, so that disabling again from within OnDisable does not run the hook a second
    // time.
    c.enableHookRan_ = false;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) UnlistForFrame(*b);
    // OnDisable may free the component, so its handle is taken beforehand and resolved before the
    // component is touched again.
    const ObjectHandle h = c.Handle();
    c.disabling_ = true;
    c.OnDisable();
    if (Resolve(h)) c.disabling_ = false;
}

// Returns the reason as text, or null when the behaviour may run a routine.
const char* World::RoutineRefusal(const Behaviour& b) const {
    if (b.destroyHookRan_ || b.disabling_) return "it is being disabled or destroyed";
    if (!b.GetGameObject().ActiveInHierarchy()) return "its object is inactive";
    return nullptr;
}

// OnCreate runs once, on a disabled component too. The conditions for enabling are read after it,
// because the hook may have disabled the component, asked for its destruction or deactivated its
// object.
void World::CreateAndEnable(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        c.OnCreate();
    }
    if (c.enabled_ && !c.enableHookRan_ && !c.IsDestroyRequested() &&
        c.GetGameObject().ActiveInHierarchy() && !InRetiringTree(c.GetGameObject())) {
        EnableHook(c);
    }
}

// A component added to an inactive object gets no hooks yet; OnActivated brings them when the
// object becomes active.
void World::OnComponentAttached(Component& c) {
    if (tearingDown_) return;
    if (c.GetGameObject().ActiveInHierarchy()) CreateAndEnable(c);
}

void World::OnComponentEnabledChanged(Component& c) {
    if (tearingDown_ || c.destroyHookRan_) return;
    if (!c.GetGameObject().ActiveInHierarchy()) return;
    if (c.enabled_) {
        CreateAndEnable(c);
    } else if (c.enableHookRan_) {
        DisableHook(c);
    }
}

// Lends a scratch list by depth, so nested walks get lists of their own and their storage is
// reused. Leases must end in the reverse of the order they began, and the container must keep
// references valid when it grows at its end.
World::TreeLease::TreeLease(World& world)
    : list(world.treeLeases_ < world.treeScratch_.size() ? world.treeScratch_[world.treeLeases_]
                                                         : world.treeScratch_.emplace_back()),
      world_(world) {
    ++world_.treeLeases_;
    list.clear();
}

World::TreeLease::~TreeLease() {
    list.clear();
    --world_.treeLeases_;
}

// Parents come before their children. With `activeOnly` an inactive object leaves out its whole
// subtree, even children that are active themselves.
void World::AppendTree(GameObject& root, std::vector<ObjectHandle>& out, bool activeOnly) {
    if (activeOnly && !root.activeSelf_) return;
    out.push_back(root.Handle());
    for (const auto& child : root.children_) AppendTree(*child, out, activeOnly);
}

// Looks up through the parents, so an object that a hook has just put under a dying one counts as
// dying too. The count spares the walk when nothing is being retired.
bool World::InRetiringTree(const GameObject& object) const {
    if (retiring_ == 0) return false;
    if (object.scene_->unloading_) return true;
    for (const GameObject* o = &object; o; o = o->parent_)
        if (o->destroyRequested_) return true;
    return false;
}

void World::RunActivation(const std::vector<ObjectHandle>& tree) {
    for (ObjectHandle h : tree) {
        GameObject* o = Alive(h);
        if (!o || !o->ActiveInHierarchy()) continue;
        // Walked by index with the size read anew, because a hook may add components and move the
        // array; the added ones are reached in the same loop.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            CreateAndEnable(*o->components_[i]);
            if (!Alive(h) || !o->ActiveInHierarchy()) break;
        }
    }
}

void World::ActivateRoots(const std::vector<ObjectHandle>& roots) {
    if (tearingDown_ || roots.empty()) return;
    TreeLease tree(*this);
    for (ObjectHandle h : roots)
        if (GameObject* root = Alive(h)) AppendTree(*root, tree.list, true);
    RunActivation(tree.list);
}

void World::OnActivated(GameObject& root) {
    if (tearingDown_) return;
    // The whole tree reads as active before the first hook runs, so a lookup made from one
    // creation hook finds objects whose own hooks are still to come.
    TreeLease tree(*this);
    AppendTree(root, tree.list, true);
    RunActivation(tree.list);
}

void World::OnDeactivating(GameObject& root) {
    if (tearingDown_) return;
    TreeLease tree(*this);
    // Inactive objects are listed too, since the tree may already read as inactive when this is
    // called. `enableHookRan_` tells which components still need their disable hook.
    AppendTree(root, tree.list, false);
    for (ObjectHandle h : tree.list) {
        GameObject* o = Alive(h);
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.StopAllOf(b);
            if (c.enableHookRan_) DisableHook(c);
            if (!Alive(h)) break;
        }
    }
}

void World::RunStarts() {
    // Swapped out, so that behaviours enabled by an OnStart are queued for the next frame instead
    // of growing the list being walked.
    startingNow_.swap(pendingStart_);
    for (const Ref<Behaviour>& ref : startingNow_) {
        Behaviour* b = ref.Get();
        if (!b) continue;
        // Cleared even when the behaviour is disabled by now, so that enabling it later queues its
        // start again.
        b->startPending_ = false;
        if (b->started_ || !b->enableHookRan_) continue;
        b->started_ = true;
        b->OnStart();
    }
    startingNow_.clear();
}

// ---- destruction --------------------------------------------------------------------------

void World::Destroy(Object* object) {
    // Only marks and queues the object, which stays usable until ProcessDestroyed. Null and
    // repeated requests are ignored.
    if (!object || object->destroyRequested_ || tearingDown_) return;
    // A transform does not go apart from its object, so a request for one is ignored.
    if (dynamic_cast<Transform*>(object)) return;
    object->destroyRequested_ = true;
    pendingDestroy_.push_back(Ref<Object>(object));
}

// Returns whether any hook ran. Callers repeat it until a pass runs none, because a hook can bring
// new objects into the tree; `destroyHookRan_` keeps finished components from running again.
bool World::RetireHooks(GameObject& root) {
    bool ran = false;
    TreeLease tree(*this);
    AppendTree(root, tree.list, false);
    for (ObjectHandle h : tree.list) {
        GameObject* o = Alive(h);
        if (!o) continue;
        o->destroyRequested_ = true;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroyRequested_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(&c)) routines_.StopAllOf(b);
            // Enabled still: moved into the tree by a hook after the tree's disable hooks ran.
            if (c.enableHookRan_) {
                DisableHook(c);
                ran = true;
            }
            // A component whose OnCreate did not run gets no OnDestroy either.
            if (Alive(h) && c.created_ && !c.destroyHookRan_) {
                c.destroyHookRan_ = true;
                c.OnDestroy();
                ran = true;
            }
            if (!Alive(h)) break;
        }
    }
    return ran;
}

// Ends the tree's present life with its disable and destroy hooks, then clears the marks, so that
// a later activation runs creation, enable and start afresh. Returns false when the root was freed
// or asked to be destroyed on the way.
bool World::ForgetLifecycle(GameObject& root) {
    const ObjectHandle rootHandle = root.Handle();
    TreeLease tree(*this);
    AppendTree(root, tree.list, false);
    for (ObjectHandle h : tree.list) {
        GameObject* o = Alive(h);
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.enableHookRan_) DisableHook(c);
            if (Alive(h) && c.created_ && !c.destroyHookRan_) {
                c.destroyHookRan_ = true;
                c.OnDestroy();
            }
            if (!Alive(h)) break;
            c.created_ = false;
            c.destroyHookRan_ = false;
            if (auto* b = dynamic_cast<Behaviour*>(&c)) b->started_ = false;
        }
    }
    GameObject* kept = Alive(rootHandle);
    return kept && !kept->IsDestroyRequested();
}

void World::FreeObject(GameObject& object) {
    // A decrease written in unsigned arithmetic: 0u - 3 wraps around, and adding it to a count of
    // 10 gives 7.
    if (object.uiElementsBelow_ != 0 && object.Parent())
        object.Parent()->CountUiElements(0u - object.uiElementsBelow_);
    auto& siblings = object.Parent() ? object.Parent()->children_ : object.scene_->roots_;
    // Taken out of the list first, so the siblings no longer include the object while its
    // destructor runs.
    std::unique_ptr<GameObject> owned = siblings.take(object);
    owned.reset();
}

void World::FreeComponent(Component& c) {
    auto& list = c.GetGameObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    // `owned` keeps the component alive past the erase, so its object can still be reached through
    // `c`.
    if (owned->uiElement_) c.GetGameObject().CountUiElements(0u - 1u);
    owned.reset();
}

void World::ProcessDestroyed() {
    // Hooks may destroy more; those go in the same pass.
    for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
        // Copied, since a hook that destroys more objects may move the queue's storage.
        const ObjectHandle h = pendingDestroy_[i].Handle();
        Object* object = Resolve(h);
        // Already freed, for instance along with its object earlier in the queue.
        if (!object) continue;
        if (auto* go = dynamic_cast<GameObject*>(object)) {
            // Nothing in the dying tree is enabled while its hooks run; a hook that creates,
            // adds or re-activates there only gets creation and destroy hooks for it.
            ++retiring_;
            if (go->ActiveInHierarchy()) OnDeactivating(*go);
            // Resolved anew for every pass, as the hooks may have freed the object. The loop ends
            // with the first pass that runs no hook.
            while ((go = Alive(h)) && RetireHooks(*go)) {
            }
            --retiring_;
            if ((go = Alive(h))) FreeObject(*go);
        } else if (auto* c = dynamic_cast<Component*>(object)) {
            if (auto* b = dynamic_cast<Behaviour*>(c)) routines_.StopAllOf(b);
            if (c->enableHookRan_) DisableHook(*c);
            if (Resolve(h) && c->created_ && !c->destroyHookRan_) {
                c->destroyHookRan_ = true;
                c->OnDestroy();
            }
            if (Resolve(h)) FreeComponent(*c);
        }
    }
    pendingDestroy_.clear();
}

// ---- the frame ----------------------------------------------------------------------------

void World::DeliverContact(GameObject& self, GameObject& other) {
    // A contact hook may free `self`; the ref is checked after each call, before the components
    // are touched again.
    const Ref<GameObject> alive(&self);
    for (std::size_t i = 0; i < self.components_.size(); ++i) {
        if (auto* b = ComponentCast<Behaviour>(self.components_[i].get()); b && b->enableHookRan_) {
            b->OnContact(other);
            if (!alive) return;
        }
    }
}

void World::NoteMoved(Transform& transform) {
    // Held as a ref, so an entry whose transform has been freed meanwhile resolves to nothing.
    moved_.push_back(Ref<Transform>(&transform));
}

void World::ClearJournaled(Transform& transform) {
    // The next change of this transform lists it in the journal again.
    transform.journaled_ = false;
}

void World::Step(float deltaTime) {
    MakeCurrent();
    // A frame time that is negative or not a finite number counts as 0.
    if (!std::isfinite(deltaTime) || deltaTime < 0.0f) deltaTime = 0.0f;
    // 1. time
    time_.unscaledDeltaTime_ = deltaTime;
    // Scaled first and capped after: with a scale of 2 and a maximum of 0.1, a frame of 0.08
    // counts as 0.1, not 0.16. The unscaled time is not capped.
    time_.deltaTime_ = std::min(deltaTime * time_.timeScale_, time_.maximumDeltaTime_);
    time_.time_ += time_.deltaTime_;
    time_.unscaledTime_ += deltaTime;
    ++time_.frameCount_;

    // 2. starts
    RunStarts();

    // 3. physics
    time_.physicsAccumulator_ += time_.deltaTime_;
    // Bounded however the accumulator and the step were reached: a frame never runs more steps
    // than its longest scaled frame holds.
    const int maxSteps =
        static_cast<int>(std::ceil(time_.maximumDeltaTime_ / time_.fixedDeltaTime_)) + 1;
    // With a maximum of 0.25 and a fixed step of 0.125 the bound is 3 steps. The small tolerance
    // lets a step run when rounding left the accumulator just short of it.
    for (int steps = 0;
         steps < maxSteps && time_.physicsAccumulator_ + 1e-7 >= time_.fixedDeltaTime_; ++steps) {
        // Within the tolerance this can leave a tiny negative rest, which is set to 0 after the
        // loop.
        time_.physicsAccumulator_ -= time_.fixedDeltaTime_;
        time_.inPhysicsStep_ = true;
        ForEachListed(kPhysicsStepHooks, [](Behaviour& b) {
            if (b.enableHookRan_) b.OnPhysicsStep();
        });
        routines_.ResumePhysicsStep();
        // Runs after the behaviours' step hooks and their routines, so that physics works with
        // what they set in this same step.
        RunHooks(FramePhase::PhysicsMotion);
        RunHooks(FramePhase::Physics);
        time_.inPhysicsStep_ = false;
    }
    // What the bound left over is dropped rather than carried into the next frames.
    if (time_.physicsAccumulator_ < 0.0 || time_.physicsAccumulator_ >= time_.fixedDeltaTime_)
        time_.physicsAccumulator_ = 0.0;

    // 4. input
    RunHooks(FramePhase::Input);

    // 5. updates, routines, tweens
    ForEachListed(kUpdateHooks, [](Behaviour& b) {
        if (b.enableHookRan_) b.OnUpdate();
    });
    routines_.ResumeAfterUpdate();
    RunHooks(FramePhase::AfterUpdate);

    // 6. late updates
    ForEachListed(kLateUpdateHooks, [](Behaviour& b) {
        if (b.enableHookRan_) b.OnLateUpdate();
    });

    // 7. end of frame
    routines_.ResumeEndOfFrame();

    // 8. destruction
    ProcessDestroyed();
    // After destruction, so these hooks no longer meet the objects freed in this frame.
    RunHooks(FramePhase::FrameEnd);
    // Given unscaled time, which goes on while the time scale is 0.
    prefs_->Tick(time_.unscaledTime_);
}

void World::Quit() {
    if (quitRan_) return;
    // Set before the hooks, so that a Quit called from an OnQuit returns at once.
    quitRan_ = true;
    quitRequested_ = true;
    // Reaches the started behaviours only; the loop over the pending starts serves the others, so
    // none hears of the quit twice.
    ForEachListed(kEnabledBehaviours, [](Behaviour& b) {
        if (b.enableHookRan_) b.OnQuit();
    });
    // Behaviours that have not started yet hear of the quit too.
    for (const Ref<Behaviour>& ref : pendingStart_)
        if (Behaviour* b = ref.Get(); b && b->enableHookRan_ && !b->started_) b->OnQuit();
    // Last, so that preferences set in an OnQuit are included.
    prefs_->Flush();
}

}  // namespace duorun
