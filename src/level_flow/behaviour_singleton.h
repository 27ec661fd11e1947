// Scene singletons: one registered instance per behaviour type, reachable through Instance().
// The state that the game keeps once per type lives in the world's per-type storage.
#pragma once

#include <memory>

#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/ref.h"
#include "host/core/world.h"

namespace duorun {

// Marks the place where a warning about duplicate singletons may be logged. Does nothing.
class SingletonUtility {
public:
    template <class T>
    static void WarningMessage(T* creator) {
        (void)creator;
    }
};

template <class T>
class BehaviourSingletonEmbedded {
public:
    // Registers `creator`, or destroys its object when another instance is registered.
    explicit BehaviourSingletonEmbedded(T* creator) {
        SingletonUtility::WarningMessage(creator);
        Ref<T>& registered = Shared().instance;
        if (!registered) {
            registered = creator;
            if (!creator) return;
            GameObject& object = creator->GetGameObject();
            object.GetTransform().SetParent(nullptr, true);
            creator->GetWorld().KeepAlive(object);
            return;
        }
        if (registered.Get() != creator && creator) {
            creator->GetWorld().Destroy(&creator->GetGameObject());
        }
    }

    T* Instance() const { return S_Instance(); }
    // The registered instance of T in the current world / null.
    static T* S_Instance() {
        World* world = World::Current();
        return world ? world->Get<State>().instance.Get() : nullptr;
    }

private:
    struct State {
        Ref<T> instance;
    };
    static State& Shared() { return World::Current()->Get<State>(); }
};

template <class T>
class BehaviourSingleton : public Behaviour {
public:
    // The registered instance; the first lookup searches the loaded scenes.
    static T* Instance() {
        World* world = World::Current();
        if (!world) return nullptr;
        State& state = world->Get<State>();
        if (!state.s_Singleton && !state.shuttingDown) Init(*world, state);
        return BehaviourSingletonEmbedded<T>::S_Instance();
    }

    static bool ShuttingDown() {
        World* world = World::Current();
        return world && world->Get<State>().shuttingDown;
    }

protected:
    void OnCreate() override {
        State& state = GetWorld().template Get<State>();
        if (state.s_Singleton) return;
        state.s_Singleton = std::make_unique<BehaviourSingletonEmbedded<T>>(static_cast<T*>(this));
    }
    void OnQuit() override { SetShuttingDown(); }
    void OnDestroy() override { SetShuttingDown(); }
    void SetShuttingDown() { GetWorld().template Get<State>().shuttingDown = true; }

private:
    struct State {
        // the holder of the registered instance; set once, never cleared
        std::unique_ptr<BehaviourSingletonEmbedded<T>> s_Singleton;
        // set on quit or when any instance is destroyed; lookups then never search
        bool shuttingDown = false;
    };

    static void Init(World& world, State& state) {
        if (T* found = world.FindFirstObjectOfType<T>()) {
            state.s_Singleton = std::make_unique<BehaviourSingletonEmbedded<T>>(found);
        }
    }
};

}  // namespace duorun
