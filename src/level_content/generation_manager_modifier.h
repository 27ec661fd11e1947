// GenerationManagerModifier: the base of the small behaviours that drive a generation manager
// on their own object through IGenerationManager: when and how much to generate, a start or a
// finish object, clearing on destruction.
#pragma once

#include "host/core/behaviour.h"
#include "host/core/ref.h"
#include "level_content/generation_contracts.h"

namespace duorun {

class GenerationManagerModifier : public Behaviour {
public:
    // The manager found on creation on this object / null when there is none (or it is gone).
    IGenerationManager* Manager() const { return managerComponent_ ? generationManager : nullptr; }

protected:
    // Finds the manager; a missing one is logged as a scene configuration error.
    void OnCreate() override;

    IGenerationManager* generationManager = nullptr;

private:
    // the manager as a component, for its liveness
    Ref<Component> managerComponent_;
};

}  // namespace duorun
