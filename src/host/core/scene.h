// Scene: a set of root objects that is loaded and unloaded as one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/object_list.h"

namespace duorun {

class GameObject;
class World;

enum class SceneKind {
    // a scene of the game: hooks run, lookups see its objects
    Regular,
    // the objects kept alive across scene loads
    KeepAlive,
    // template trees: never run hooks, never found by lookups
    Templates,
};

class Scene {
public:
    Scene(World& world, std::string name, int buildIndex, SceneKind kind);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    // Position in the build list / -1 for scenes made outside it.
    int BuildIndex() const { return buildIndex_; }
    SceneKind Kind() const { return kind_; }
    bool RunsHooks() const { return kind_ != SceneKind::Templates; }
    bool IsLoaded() const { return loaded_; }
    World& GetWorld() const { return *world_; }

    const ObjectList& Roots() const { return roots_; }
    std::size_t RootCount() const { return roots_.size(); }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;

    World* world_;
    std::string name_;
    int buildIndex_;
    SceneKind kind_;
    bool loaded_ = true;
    // set while UnloadSceneNow runs the scene's hooks
    bool unloading_ = false;
    ObjectList roots_;
};

}  // namespace duorun
