/*
 * On destruction passes Clear to the manager that Manager() returns; with `_clear` off, or no
 * manager, the generated pieces are left as they are.
 */
#include "level_content/destruction_generation_manager_modifier.h"

#include "host/content/type_registry.h"
#include "host/core/reflect.h"

namespace duorun {

void DestructionGenerationManagerModifier::OnDestroy() {
    if (!_clear) return;
    if (IGenerationManager* m = Manager()) m->Clear();
}

void DestructionGenerationManagerModifier::Reflect(Fields& f) {
    f("_clear", _clear);
}

DUORUN_REGISTER_COMPONENT(DestructionGenerationManagerModifier)

}  // namespace duorun
