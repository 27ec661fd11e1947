/*
 * Registers the empty panel type so that scenes can use it.
 */
#include "ui/example_child_panel.h"

#include "host/content/type_registry.h"

namespace duorun {

DUORUN_REGISTER_COMPONENT(ExampleChildPanel)

}  // namespace duorun
