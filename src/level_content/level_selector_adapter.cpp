/*
 * Creates the LevelSelector only on Initialize; until then the adapter holds none and its Select
 * answers null.
 */
#include "level_content/level_selector_adapter.h"

#include "host/content/type_registry.h"
#include "level_content/level_provider.h"

namespace duorun {

void LevelSelectorAdapter::Initialize(LevelProvider& provider) {
    selector_ = std::make_unique<LevelSelector>();
    selector_->Initialize(provider);
}

DUORUN_REGISTER_ASSET(LevelSelectorAdapter)

}  // namespace duorun
