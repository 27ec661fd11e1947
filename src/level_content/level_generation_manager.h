// LevelGenerationManager: the scene singleton that builds whole levels from templates. With
// HandleGenerationAndCleanUp it generates the current level's template on every level-init;
// on every level-complete it destroys the generated level (and after a loss resets the score).
//
// Its own GenerateLevel and the contract's Generate differ: GenerateLevel raises no events and
// answers the instance; Generate (IGenerationManager) raises OnBeforeGenerate and OnGenerate
// around the same generation.
#pragma once

#include <memory>
#include <vector>

#include "level_content/generation_manager_base.h"
#include "level_content/level_generator.h"
#include "level_content/level_provider.h"
#include "level_flow/behaviour_singleton.h"

namespace duorun {

class LevelGenerationManager
    : public GenerationManagerBase<LevelGenerationManager, LevelProvider, LevelGenerator,
                                   GameObject*, GameObject*> {
public:
    using GenerationManagerBase::Clear;
    using GenerationManagerBase::Generate;

    // when true, the manager generates the current level on every level-init by itself
    bool HandleGenerationAndCleanUp = true;

    static LevelGenerationManager* Instance() {
        return BehaviourSingletonEmbedded<LevelGenerationManager>::S_Instance();
    }
    // The holder of the one instance / null before any manager was created.
    static BehaviourSingletonEmbedded<LevelGenerationManager>* S_Singleton_();

    const LevelGenerator::Instances* GetLevels() const;
    const LevelGenerator::Instances* GetLevels(int level) const;
    GameObject* GetLevel() const;
    GameObject* GetLevel(int level) const;
    template <class T>
    T* GetLevel() const {
        GameObject* o = GetLevel();
        return o ? o->template GetComponent<T>() : nullptr;
    }
    template <class T>
    T* GetLevel(int level) const {
        GameObject* o = GetLevel(level);
        return o ? o->template GetComponent<T>() : nullptr;
    }
    // The selected template, without generating.
    GameObject* GetTemplate() const;
    GameObject* GetTemplate(int level) const;

    // The current level's template generated, without events.
    GameObject* GenerateLevel();
    GameObject* GenerateLevel(int level);

    void Clear(int level);
    void Clear(float seconds, int level);
    void ClearFirst(int level);
    void ClearFirst();
    // After `seconds`, ClearFirst() of the level current when the delay ends.
    void ClearFirst(float seconds);
    void ClearFirst(float seconds, int level);

    // The last collected instance's transform; this object's when that instance is gone.
    Transform* EndPoint() const override;
    // Not supported for levels: throws NotImplementedError from its first step.
    void ResetGeneration();

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleLevelInit();
    void HandleLevelComplete();
};

}  // namespace duorun
