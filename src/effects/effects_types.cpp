/*
 * Enters the effects components and assets in the type registry it is given, each under a fixed
 * string.
 */
#include "effects/effects_types.h"

#include "effects/camera_impulse_controller.h"
#include "effects/effects_manager.h"
#include "effects/haptic_manager.h"
#include "effects/pop_up_manager.h"
#include "effects/reward_entity_components.h"
#include "effects/reward_entity_settings.h"
#include "effects/reward_machine.h"
#include "effects/text_pop_up.h"
#include "effects/text_pop_up_settings.h"
#include "host/type_registry.h"

namespace duorun {

void RegisterEffectsTypes(TypeRegistry& types) {
    // Content refers to a type by this string, not by its C++ name. When a class is renamed, the
    // string has to stay as it is, or existing content no longer matches it.
    types.RegisterComponent<EffectsManager>("EffectsManager");
    types.RegisterComponent<PopUpManager>("PopUpManager");
    types.RegisterComponent<TextPopUp>("TextPopUp");
    types.RegisterComponent<RewardMachine>("RewardMachine");
    types.RegisterComponent<RewardEntityComponents>("RewardEntityComponents");
    types.RegisterComponent<HapticManager>("HapticManager");
    types.RegisterComponent<CameraImpulseController>("CameraImpulseController");
    // The two settings types are registered as assets, apart from the components above.
    types.RegisterAsset<TextPopUpSettings>("TextPopUpSettings");
    types.RegisterAsset<RewardEntitySettings>("RewardEntitySettings");
}

}  // namespace duorun
