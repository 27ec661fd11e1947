/*
 * Binds a modifier to the first component on its object that implements IGenerationManager. The
 * interface pointer and the component reference are set together, because Manager() uses the
 * reference to tell whether the pointer is still usable.
 */
#include "level_content/generation_manager_modifier.h"

#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/world.h"

namespace duorun {

void GenerationManagerModifier::OnCreate() {
    for (const auto& component : GetGameObject().Components()) {
        if (auto* manager = dynamic_cast<IGenerationManager*>(component.get())) {
            generationManager = manager;
            managerComponent_ = component.get();
            return;
        }
    }
    GetWorld().GetLog().Error("generation modifier on " + GetGameObject().Name() +
                              ": no generation manager on its object");
}

}  // namespace duorun
