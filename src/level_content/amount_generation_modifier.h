// AmountGenerationModifier: a level with a fixed number of pieces. It generates them (and the
// finish piece) before its first frame, clears and resets the generation on level-complete and
// generates again on the next level-init.
#pragma once

#include <cstdint>

#include "level_content/generation_manager_modifier.h"

namespace duorun {

class GenerationManager;

class AmountGenerationModifier : public GenerationManagerModifier {
public:
    std::int32_t NumberOfTemplates = 1;
    bool GenerateFinish = true;

    bool ShouldGenerateOnStart() const { return shouldGenerateOnStart; }

    void Reflect(Fields& fields) override;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void HandleLevelInit();
    void HandleLevelComplete();
    void GenerateAmount();
    GenerationManager* Concrete() const;

    // the level-inits before the first complete are left to the first frame
    bool shouldGenerateOnStart = true;
};

}  // namespace duorun
