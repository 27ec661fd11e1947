/*
 * Each initialisation replaces the held DefaultPositioner with a fresh one, then passes the
 * generator on to it.
 */
#include "level_content/default_positioner_adapter.h"

#include "host/content/type_registry.h"

namespace duorun {

void DefaultPositionerAdapter::Initialize(DefaultGenerator& generator) {
    positioner_ = std::make_unique<DefaultPositioner>();
    positioner_->Initialize(generator);
}

DUORUN_REGISTER_ASSET(DefaultPositionerAdapter)

}  // namespace duorun
