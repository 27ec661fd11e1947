/*
 * Registers the two input components under the names content uses for them.
 */
#include "input/input_types.h"

#include "host/type_registry.h"
#include "input/input_manager.h"
#include "input/input_panel.h"

namespace duorun {

void RegisterInputTypes(TypeRegistry& types) {
    types.RegisterComponent<InputPanel>("InputPanel");
    types.RegisterComponent<InputManager>("InputManager");
}

}  // namespace duorun
