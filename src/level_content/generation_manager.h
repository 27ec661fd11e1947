// GenerationManager: the piece manager. It initialises its provider and generator lazily,
// before its first generation, and places a finish piece after the last piece on request.
#pragma once

#include <vector>

#include "level_content/default_generator.h"
#include "level_content/generation_manager_base.h"
#include "level_content/scene_object_provider.h"

namespace duorun {

class GenerationManager : public GenerationManagerBase<GenerationManager, SceneObjectProvider,
                                                       DefaultGenerator, GameObject*, GameObject*> {
public:
    // The generator's end point / null without a generator.
    Transform* EndPoint() const override;
    Transform* Root() const;
    // The pieces collected so far / null without a generator or collector.
    const std::vector<Ref<GameObject>>* GetGeneratedObjects() const;
    void ClearFirst();
    void ClearLast();
    // The finish template generated through the contract, after the last piece.
    Object* GenerateFinish();
    // The selector restarts at piece 1 and the next piece meets the generator again.
    void ResetGeneration();

    bool IsInitialized() const { return isInitialized; }
    void SetFinishTemplate(GameObject* value) { _finishTemplate = value; }

    void Reflect(Fields& fields) override;

protected:
    void OnCreate() override;

private:
    // copies of each piece made before the first generation
    static constexpr int kPreparedCopies = 3;

    void InitializeIfNeeded();

    bool isInitialized = false;
    // the finish piece / absent when not set
    Ref<GameObject> _finishTemplate;
};

}  // namespace duorun
