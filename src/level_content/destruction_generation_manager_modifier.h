// DestructionGenerationManagerModifier: clears what the manager generated when it is destroyed.
#pragma once

#include "level_content/generation_manager_modifier.h"

namespace duorun {

class DestructionGenerationManagerModifier : public GenerationManagerModifier {
public:
    void Reflect(Fields& fields) override;

protected:
    void OnDestroy() override;

private:
    bool _clear = true;
};

}  // namespace duorun
